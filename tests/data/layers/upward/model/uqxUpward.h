#pragma once

#include "generator/uqxAbove.h"
