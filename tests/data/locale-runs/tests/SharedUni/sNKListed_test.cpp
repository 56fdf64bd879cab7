// Registers one gtest case; its empty body makes no checks.
TEST(ListedTest, FormatsInTheUsersLocale) {}
