#pragma once

// The steps every test of the published server scripts takes around the web servers.
//
//   std::unique_ptr<PhpServer> php;
//   ASSERT_TRUE(StartPhpServer(php, out(), dir()));
//   ...
//   EXPECT_TRUE(QuietPhpLog(*php));
//   php.reset();
//   EXPECT_TRUE(ApacheRefuses(out(), dir(), {u"/_iserv/qxsc/data/orders.txt"_s}));

#include "support/PhpServer.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

// Serves root with PHP's built-in server, its capture script and mail in work (made when
// missing), in place of what server held; the failure says why the server did not start.
::testing::AssertionResult StartPhpServer(std::unique_ptr<PhpServer> &server, const QString &root,
                                          const QString &work);

// The server's log holds no warning, notice, deprecation or fatal error of PHP's; the failure
// shows the whole log.
::testing::AssertionResult QuietPhpLog(const PhpServer &server);

// Serves root with Apache (tests/support/ApacheServer.h), its own files in work, and asks for
// each path: each answer must come with the status given beside its path. The failure names every
// path answered otherwise, with the server's error log.
::testing::AssertionResult ApacheAnswers(const QString &root, const QString &work,
                                         const QList<std::pair<QString, int>> &expected);
// The same where Apache must refuse every path (403).
::testing::AssertionResult ApacheRefuses(const QString &root, const QString &work,
                                         const QStringList &paths);
