#include "app/fqxMainForm.h"

#include "support/FileBytes.h"
#include "support/ZanvoTest.h"

#include <QLabel>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace fqxMainFormAbout_test {

TEST(MainFormAbout, DownloadButtonOffersThePublishedVersion)
{
    const struct
    {
        const char *published;
        bool button;
        const char *caption;
        bool latestLink;
    } cases[] = {
        {"13.1.0.988", true, "Download the Free update 13.1.0.988", true},
        {"13.0.7.2", true, "Download the Free update 13.07", true},
        {"13.0.12.5", true, "Download the Free update 13.12", true},
        {"", false, "", true},
        // This version is the one published: the news take the link's place.
        {"13.0.0.1", false, "", false},
    };
    for (const auto &c : cases) {
        TQxMainForm form;
        form.PrepareWelcomePanel(QString::fromLatin1(c.published));
        EXPECT_EQ(form.btnDownloadUpdate->isVisibleTo(form.tabUpdate), c.button) << c.published;
        if (c.button) {
            EXPECT_EQ(form.btnDownloadUpdate->text(), QString::fromLatin1(c.caption));
        }
        EXPECT_EQ(form.lylLastestUpdatesZanvo->isVisibleTo(form.tabUpdate), c.latestLink)
            << c.published;
        EXPECT_EQ(form.lylLastestUpdatesZanvo->text(),
                  QStringLiteral("Information about Zanvo V13 latest Free updates (versions "
                                 "13.xx)"));
    }
}

TEST(MainFormAbout, LicenceIsShownAndPrinted)
{
    TQxMainForm form;
    form.PrepareWelcomePanel(QString());
    // The build lays the English agreement beside the program; no other language has one.
    EXPECT_TRUE(form.mmoEULA->toPlainText().contains(QStringLiteral("LICENCE AGREEMENT")));
    EXPECT_TRUE(form.btnPrint->isEnabled());
    auto *older = form.pnlWelcome->findChild<QLabel *>(QStringLiteral("lylNewFeaturesZanvoOlder6"));
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->text(),
              QStringLiteral("Other main features also included (compared to Zanvo V5)"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("eula.pdf"));
    {
        QPdfWriter writer(pdf);
        form.btnPrintClick(writer);
    }
    EXPECT_TRUE(ReadBytes(pdf).startsWith("%PDF"));
}

} // namespace fqxMainFormAbout_test
