/*
 * Moves the name into the record; flags, position and sprites keep the header's defaults.
 */
#include "base/ZMCardBean.h"

#include <utility>

ZMCardBean::ZMCardBean(std::string fileName, int code) : fileName_(std::move(fileName)), code_(code) {}
