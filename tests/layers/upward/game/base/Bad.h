#pragma once
#include "rules/match.h"
#include "ui/ZMSceneMenu.h"
#include <vector>
