#pragma once
#include "engine/node.h"
