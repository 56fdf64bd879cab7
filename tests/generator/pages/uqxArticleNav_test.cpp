#include "generator/pages/uqxArticleNav.h"

#include "support/ZanvoTest.h"

namespace uqxArticleNav_test {} // namespace uqxArticleNav_test
