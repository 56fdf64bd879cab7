#include "generator/pages/uqxAlbumPages.h"

#include "support/ZanvoTest.h"

namespace uqxAlbumPages_test {} // namespace uqxAlbumPages_test
