#pragma once

// The one include of a test file: GoogleTest and GoogleMock, Qt value printing, temporary homes.
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
