#pragma once

// The steps every test of the published server scripts takes around the web servers.
//
//   std::unique_ptr<PhpServer> php;
//   ASSERT_TRUE(StartPhpServer(php, out(), dir()));
//   ...
//   EXPECT_TRUE(QuietPhpLog(*php));

#include "support/PhpServer.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>

// Serves root with PHP's built-in server, its capture script and mail in work (made when
// missing), in place of what server held; the failure says why the server did not start.
::testing::AssertionResult StartPhpServer(std::unique_ptr<PhpServer> &server, const QString &root,
                                          const QString &work);

// The server's log holds no warning, notice, deprecation or fatal error of PHP's; the failure
// shows the whole log.
::testing::AssertionResult QuietPhpLog(const PhpServer &server);
