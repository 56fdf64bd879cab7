#pragma once

#include "model/uqxUpward.h"
