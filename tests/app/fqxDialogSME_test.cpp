/*
 * Checks the program's own message box and its wrapper around the standard one by scripting what
 * the user does in them. An answer is queued first; the call then shows the box, runs the answer
 * on it and returns the number of the button, so values noted inside the answer are compared after
 * the call. The "do not show again" memory lives in the program's settings, which the tests share,
 * so the fixture clears it on both sides of each test. Sounds go to a counter, and opened links go
 * to a recorder.
 */
#include "app/fqxDialogSME.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "locale/uqxTranslate.h"

#include "support/ZanvoTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QTest>
#include <QUrl>

#include <algorithm>

namespace fqxDialogSME_test {

namespace {
// Takes the addresses the desktop would open, for the web and the schemes a message must not
// open.
class TUrlRecorder : public QObject
{
    Q_OBJECT

public:
    // QDesktopServices calls the handler by its name, so Open has to remain a slot taking a QUrl
    // and the class needs its Q_OBJECT macro, which is why the generated moc file is included at
    // the end.
    TUrlRecorder()
    {
        for (const QString &scheme : Schemes())
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~TUrlRecorder() override
    {
        // The registrations would outlive this object, so each scheme is released before it goes
        // away.
        for (const QString &scheme : Schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QStringList Opened;

public slots:
    void Open(const QUrl &url) { Opened.append(url.toString()); }

private:
    static QStringList Schemes()
    {
        // The javascript scheme is listed so that a wrongly opened address is recorded and seen by
        // the test instead of passing unnoticed.
        return {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("javascript")};
    }
};

TCustomIniFile &Settings()
{
    return ProgramServices().Settings();
}

TQxDialogSME &Box(QDialog &dialog)
{
    // Throws if the box on screen is of another class, so a test cannot go on with the wrong kind
    // of dialog.
    return dynamic_cast<TQxDialogSME &>(dialog);
}

// The visible buttons by their names, from left to right as the user sees them.
QStringList VisibleButtons(TQxDialogSME &box)
{
    QList<QPushButton *> buttons;
    for (QPushButton *button : box.fpnlButtons->findChildren<QPushButton *>())
        if (button->isVisible())
            buttons.append(button);
    // findChildren does not follow the layout, so the buttons are ordered by position. Their
    // places are converted to the box's coordinates, which stay comparable even if the buttons sit
    // in different parents.
    std::sort(buttons.begin(), buttons.end(), [&box](QPushButton *a, QPushButton *b) {
        return a->mapTo(&box, QPoint()).x() < b->mapTo(&box, QPoint()).x();
    });
    QStringList names;
    for (QPushButton *button : buttons)
        names.append(button->objectName());
    return names;
}

class DialogSME : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A message remembered by an earlier test would be answered without a box, and the answer
        // queued for it would stay unused.
        ResetMessageMemory();
        SetMessageBeep([this] { ++beeps; });
    }
    void TearDown() override
    {
        // The counter function holds a pointer to this fixture, so it is taken out before the
        // fixture is destroyed.
        SetMessageBeep(nullptr);
        ResetMessageMemory();
        // Checked before the queue is emptied: an answer left over means that an expected box
        // never appeared, and clearing it keeps it away from the next test.
        EXPECT_EQ(PendingModalAnswers(), 0) << "a box expected by the test was not shown";
        ClearModalAnswers();
    }

    int beeps = 0;
};
} // namespace

TEST_F(DialogSME, ButtonSetsOrderFocusAndDefaultFollowTheFlags)
{
    struct TCase
    {
        // The flags add up: 2 offers the check box, 4 asks Yes, No or Cancel, 8 shows an OK that
        // may have Help beside it, 16 asks OK or Cancel, and 32 silences the sound. So 6 is the
        // question with a check box, and 40 is the box of 8 without a beep.
        int flags;
        const char *helpUrl;
        QStringList visible; // left to right
        const char *focus;
        // The numbers returned are 1 for OK and 6 for Yes. With flag 16 the focus starts on Cancel
        // while the default button is OK, so the two columns differ in that row.
        int enter; // Enter with no button focused: the default button
        bool checkBox;
        int beeps;
    };
    const QString help = QStringLiteral("https://example.com/help");
    const TCase cases[] = {
        {0, "", {"btnOK"}, "btnOK", 1, false, 1},
        {2, "", {"btnOK"}, "btnOK", 1, true, 1},
        {4, "", {"btnYes", "btnNo", "btnCancel"}, "btnYes", 6, false, 1},
        {6, "", {"btnYes", "btnNo", "btnCancel"}, "btnYes", 6, true, 1},
        {8, "", {"btnOK2"}, "btnOK2", 1, false, 1},
        {8, "https://example.com/help", {"btnHelp", "btnOK2"}, "btnOK2", 1, false, 1},
        {16, "", {"btnOK2", "btnCancel"}, "btnCancel", 1, false, 1},
        {40, "", {"btnOK2"}, "btnOK2", 1, false, 0},
        {40, "https://example.com/help", {"btnHelp", "btnOK2"}, "btnOK2", 1, false, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " help '" << c.helpUrl << "'");
        // The counter belongs to the fixture and runs through the whole test, so each row starts
        // it again from 0.
        beeps = 0;
        QStringList visible;
        QString focus;
        bool checkBox = false;
        int height = 0;
        QueueModalAnswer([&](QDialog &dialog) {
            TQxDialogSME &box = Box(dialog);
            visible = VisibleButtons(box);
            focus = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
            checkBox = box.chkOnce->isVisible();
            height = dialog.height();
            // A focused button would take the Enter key for itself: with flag 16 the answer would
            // be Cancel. Without focus the key reaches the default button, which is what this
            // column is about.
            if (QWidget *focused = dialog.focusWidget())
                focused->clearFocus();
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        EXPECT_EQ(ShowMessageEx(mtWarning, QStringLiteral("Short."), c.flags,
                                QStringLiteral("table"), QString::fromLatin1(c.helpUrl)),
                  c.enter);
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(focus, QLatin1String(c.focus));
        EXPECT_EQ(checkBox, c.checkBox);
        // The short text needs less room than the minimum, so the height stays at exactly 200
        // whichever buttons are shown.
        EXPECT_EQ(height, 200);
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST_F(DialogSME, HeightGrowsWithTheTextAboveTheMinimum)
{
    const QString text = QStringLiteral("A line<br>").repeated(30);
    QueueModalAnswer([](QDialog &dialog) {
        TQxDialogSME &box = Box(dialog);
        EXPECT_GT(dialog.height(), 200);
        // The whole text, then the check box, then the buttons, none over the other.
        const int labelBottom = box.htmlLabel->mapTo(&box, QPoint(0, box.htmlLabel->height())).y();
        const int checkTop = box.chkOnce->mapTo(&box, QPoint()).y();
        const int checkBottom = checkTop + box.chkOnce->height();
        // A label lower than its text needs at the present width would cut off the last lines,
        // even if the overlap checks below succeeded.
        EXPECT_GE(box.htmlLabel->height(), box.htmlLabel->heightForWidth(box.htmlLabel->width()));
        // The edges are compared in the box's coordinates from top to bottom: text, check box,
        // button row, and finally the lower edge of the box itself.
        EXPECT_LE(labelBottom, checkTop);
        EXPECT_LE(checkBottom, box.fpnlButtons->mapTo(&box, QPoint()).y());
        EXPECT_LE(box.btnOK->mapTo(&box, QPoint(0, box.btnOK->height())).y(), dialog.height());
        box.btnOK->click();
    });
    EXPECT_EQ(ShowMessageEx(mtInformation, text, 2, QStringLiteral("long")), 1);
}

TEST_F(DialogSME, TickedCheckBoxKeepsTheMessageFromShowingAgain)
{
    QueueModalAnswer([](QDialog &dialog) {
        TQxDialogSME &box = Box(dialog);
        box.chkOnce->click();
        box.btnOK->click();
    });
    EXPECT_EQ(ShowMessageEx(mtWarning, QStringLiteral("Top"), 2, QStringLiteral("WarnTopUC")), 1);
    // The memory is a section named SME_ plus the message's id, here SME_WarnTopUC, with the value
    // 1 under NotAgain.
    EXPECT_EQ(Settings().ReadString(QStringLiteral("SME_WarnTopUC"), QStringLiteral("NotAgain"),
                                    QString()),
              QStringLiteral("1"));
    // No answer is queued: a box shown now would fail the test.
    EXPECT_EQ(ShowMessageEx(mtWarning, QStringLiteral("Top"), 2, QStringLiteral("WarnTopUC")), 1);
    // A question kept from showing answers Yes.
    EXPECT_EQ(ShowMessageEx(mtConfirmation, QStringLiteral("Go?"), 6, QStringLiteral("WarnTopUC")),
              6);
    // Without the flag the memory does not apply.
    QueueModalAnswer(QDialog::Accepted);
    // The message is still remembered, but flag 0 does not consult the memory, so a box appears
    // and uses the queued answer.
    EXPECT_EQ(ShowMessageEx(mtWarning, QStringLiteral("Top"), 0, QStringLiteral("WarnTopUC")), 1);
}

TEST_F(DialogSME, CheckBoxIsRememberedWhateverButtonClosesTheBox)
{
    QueueModalAnswer([](QDialog &dialog) {
        Box(dialog).chkOnce->click();
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
    });
    // Escape answers 2, Cancel, and still the tick is saved. Afterwards this question would be
    // answered 6, Yes, without being shown.
    EXPECT_EQ(ShowMessageEx(mtConfirmation, QStringLiteral("Go?"), 6, QStringLiteral("ask")), 2);
    EXPECT_TRUE(Settings().ReadBool(QStringLiteral("SME_ask"), QStringLiteral("NotAgain"), false));

    // Left unticked, nothing is written.
    QueueModalAnswer([](QDialog &dialog) { Box(dialog).btnYes->click(); });
    EXPECT_EQ(ShowMessageEx(mtConfirmation, QStringLiteral("Go?"), 6, QStringLiteral("other")), 6);
    // The section itself must be missing: an unticked box leaves no trace, not even a value of 0.
    EXPECT_FALSE(Settings().SectionExists(QStringLiteral("SME_other")));
}

TEST_F(DialogSME, ShowOnceShowsTheFirstTimeOnly)
{
    QueueModalAnswer([](QDialog &dialog) {
        EXPECT_FALSE(Box(dialog).chkOnce->isVisible());
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(ShowMessageEx(mtInformation, QStringLiteral("Tip"), 1, QStringLiteral("tip")), 2);
    // Being shown is enough to count. The box was left with Escape, yet the next call returns 1
    // without asking.
    EXPECT_EQ(Settings().ReadString(QStringLiteral("SME_tip"), QStringLiteral("ShowOnce"), {}),
              QStringLiteral("1"));
    EXPECT_EQ(ShowMessageEx(mtInformation, QStringLiteral("Tip"), 1, QStringLiteral("tip")), 1);
    // Any number but 0 counts as set.
    Settings().WriteString(QStringLiteral("SME_q"), QStringLiteral("ShowOnce"),
                           QStringLiteral("7"));
    // Flags 5 are 4 and 1 together, a question shown once. The stored 7 marks it as already shown,
    // so no box appears and the answer is 6, Yes, as the question's buttons ask for.
    EXPECT_EQ(ShowMessageEx(mtConfirmation, QStringLiteral("Go?"), 5, QStringLiteral("q")), 6);
}

TEST_F(DialogSME, MemoryFlagsWithoutAnIdShowNothing)
{
    const struct
    {
        int flags;
        const char *id;
        int answer;
    } cases[] = {{1, "", 1}, {2, "   ", 1}, {6, " \t", 6}, {3, "", 1}, {17, "", 1}};
    // A message that should be remembered but has only blanks for an id cannot be stored, so it is
    // treated as already seen. The answer follows the buttons: 6 for the Yes and No question, and
    // 1 for the others, including 17, which is 16 and 1.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " id '" << c.id << "'");
        EXPECT_EQ(ShowMessageEx(mtWarning, QStringLiteral("x"), c.flags, QLatin1String(c.id)),
                  c.answer);
    }
    // A box that is not shown must not sound either, and nothing may be stored under an empty
    // name.
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(Settings().ReadSections().filter(QStringLiteral("SME_")).isEmpty());
}

TEST_F(DialogSME, EscapeAnswersCancelWhateverTheButtons)
{
    // Flags 0 and 8 show no Cancel button, and still Escape answers 2 rather than 1. A caller can
    // thus tell a dismissed message from a confirmed one.
    for (const int flags : {0, 4, 8, 16}) {
        SCOPED_TRACE(flags);
        QueueModalAnswer(
            [](QDialog &dialog) { QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape); });
        EXPECT_EQ(ShowMessageEx(mtWarning, QStringLiteral("x"), flags), 2);
    }
    // Closing the window from outside has to give the same answer as Escape, even for a question.
    QueueModalAnswer([](QDialog &dialog) { dialog.close(); });
    EXPECT_EQ(ShowMessageEx(mtWarning, QStringLiteral("x"), 4), 2);
}

TEST_F(DialogSME, HelpOpensTheAddressAndLeavesTheBoxOpen)
{
    TUrlRecorder desktop;
    QueueModalAnswer([&desktop](QDialog &dialog) {
        TQxDialogSME &box = Box(dialog);
        box.btnHelp->click();
        // Lets work that the click may have put off take place, so that a late closing of the box
        // would be noticed by the next check.
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.isVisible());
        // The address arrives complete with its query, so a help page can receive parameters.
        EXPECT_EQ(desktop.Opened, QStringList{QStringLiteral("https://example.com/help?t=1")});
        box.btnOK2->click();
    });
    EXPECT_EQ(ShowMessageEx(mtError, QStringLiteral("Failed."), 8, QString(),
                            QStringLiteral("https://example.com/help?t=1")),
              1);
}

TEST_F(DialogSME, LinksOfTheTextOpenOnlyWebAddresses)
{
    TUrlRecorder desktop;
    QStringList links;
    QueueModalAnswer([&links](QDialog &dialog) {
        TDzHTMLText *label = Box(dialog).htmlLabel;
        static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        // The links are taken from the converted HTML and activated as a click would do, so the
        // test uses exactly the addresses the user's click would deliver.
        for (const QRegularExpressionMatch &match : href.globalMatch(label->text())) {
            links.append(match.captured(1));
            emit label->linkActivated(match.captured(1));
        }
        dialog.accept();
    });
    ShowMessageEx(mtInformation, QStringLiteral("<a href=\"javascript:alert(1)\">Run</a> or <a "
                                                "href=\"https://example.com/a\">read</a>"));
    // Both links survive the conversion, so the filter works when a link is activated and not when
    // the text is prepared. The javascript address is offered but not opened.
    EXPECT_EQ(links, (QStringList{QStringLiteral("javascript:alert(1)"),
                                  QStringLiteral("https://example.com/a")}));
    EXPECT_EQ(desktop.Opened, QStringList{QStringLiteral("https://example.com/a")});
}

TEST_F(DialogSME, MarkupThatCannotBeConvertedStillShows)
{
    QueueModalAnswer([](QDialog &dialog) {
        EXPECT_TRUE(Box(dialog).htmlLabel->Text().contains(QLatin1String("Broken")));
        dialog.accept();
    });
    // The quote of the address is never closed. The words before it still have to reach the user,
    // since a message lost to bad markup would be worse than one shown badly.
    ShowMessageEx(mtWarning, QStringLiteral("Broken <a href=\"https://example.com/>link"));
}

TEST_F(DialogSME, ResetMessageMemoryErasesOnlyTheMessageSections)
{
    Settings().WriteBool(QStringLiteral("SME_x"), QStringLiteral("NotAgain"), true);
    Settings().WriteBool(QStringLiteral("SME_"), QStringLiteral("ShowOnce"), true);
    // The prefix is compared with regard to case, so sme_y is not one of the message sections and
    // has to survive. The SME_x under General is a key and not a section, so it stays too.
    Settings().WriteBool(QStringLiteral("sme_y"), QStringLiteral("NotAgain"), true);
    Settings().WriteString(QStringLiteral("General"), QStringLiteral("SME_x"), QStringLiteral("1"));
    // The reset is expected to spare these two entries, so they are removed by hand. The guard
    // does it however the test ends, because later tests share the settings.
    const auto cleanUp = qScopeGuard([] {
        Settings().EraseSection(QStringLiteral("sme_y"));
        Settings().DeleteKey(QStringLiteral("General"), QStringLiteral("SME_x"));
    });

    ResetMessageMemory();

    const QStringList sections = Settings().ReadSections();
    EXPECT_FALSE(sections.contains(QStringLiteral("SME_x")));
    EXPECT_FALSE(sections.contains(QStringLiteral("SME_")));
    EXPECT_TRUE(sections.contains(QStringLiteral("sme_y")));
    EXPECT_TRUE(Settings().ValueExists(QStringLiteral("General"), QStringLiteral("SME_x")));
}

TEST_F(DialogSME, KindGivesTitleIconAndSound)
{
    const struct
    {
        // The last row passes 7, a number outside the known kinds. It must behave like mtCustom:
        // the program's name as title, the information icon and no sound.
        int kind;
        QString title;
        QStyle::StandardPixmap icon;
        int beeps;
    } cases[] = {
        {mtWarning, QStringLiteral("Warning"), QStyle::SP_MessageBoxWarning, 1},
        {mtError, QStringLiteral("Error"), QStyle::SP_MessageBoxCritical, 1},
        {mtInformation, QStringLiteral("Information"), QStyle::SP_MessageBoxInformation, 1},
        {mtConfirmation, QStringLiteral("Confirm"), QStyle::SP_MessageBoxQuestion, 1},
        {mtCustom, ApplicationTitle(), QStyle::SP_MessageBoxInformation, 0},
        {7, ApplicationTitle(), QStyle::SP_MessageBoxInformation, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        beeps = 0;
        QString title;
        QImage icon;
        QueueModalAnswer([&](QDialog &dialog) {
            title = dialog.windowTitle();
            icon = Box(dialog).imgIcon->pixmap().toImage();
            dialog.accept();
        });
        ShowMessageEx(c.kind, QStringLiteral("x"));
        EXPECT_EQ(title, c.title);
        // The expected icon is asked for in logical size: a 96-pixel image at a device ratio of 2
        // means 48. Asking for 96 would give a picture of another size on such a screen.
        const QImage expected = QApplication::style()
                                    ->standardIcon(c.icon)
                                    .pixmap(icon.size() / icon.devicePixelRatio())
                                    .toImage();
        EXPECT_FALSE(icon.isNull());
        // Both pictures are brought to one pixel format first, so that only their content decides
        // and not the way they are stored.
        EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32),
                  expected.convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST_F(DialogSME, InfoOrQuestionChoosesTheKindByTheButtons)
{
    const struct
    {
        // Any question, 4 or 16, turns the title into Confirm. In 24, which is 16 and 8 together,
        // the question wins and Help stays hidden.
        int flags;
        const char *title;
        bool help;
    } cases[] = {{0, "Information", false},
                 {8, "Information", true},
                 {4, "Confirm", false},
                 {16, "Confirm", false},
                 {24, "Confirm", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        QString title;
        bool help = false;
        QueueModalAnswer([&](QDialog &dialog) {
            title = dialog.windowTitle();
            help = Box(dialog).btnHelp->isVisible();
            dialog.reject();
        });
        // The help address is passed in each row, also where no button is expected, so the flags
        // alone decide whether Help appears.
        ShowInfoOrQuestion(QStringLiteral("x"), c.flags, QString(),
                           QStringLiteral("https://example.com/help"));
        EXPECT_EQ(title, QLatin1String(c.title));
        EXPECT_EQ(help, c.help);
    }
}

TEST_F(DialogSME, StandardDialogAnswersTheClickedButton)
{
    const struct
    {
        TQxMsgDlgButtons buttons;
        QMessageBox::StandardButtons shown;
        // Escape answers 2 where a Cancel button exists. With OK alone it answers 1, unlike the
        // program's own box, which gives 2 for the same key.
        QMessageBox::StandardButton click; // NoButton: Escape
        int answer;
    } cases[] = {
        {TQxMsgDlgButtons::OK, QMessageBox::Ok, QMessageBox::Ok, 1},
        // As in the platform's dialog, Escape presses the only button.
        {TQxMsgDlgButtons::OK, QMessageBox::Ok, QMessageBox::NoButton, 1},
        {TQxMsgDlgButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, 7},
        {TQxMsgDlgButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Yes, 6},
        {TQxMsgDlgButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::NoButton, 2},
        {TQxMsgDlgButtons::OKCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, 2},
        {TQxMsgDlgButtons::YesCancel, QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.buttons) << " click " << c.click);
        QueueModalAnswer([&c](QDialog &dialog) {
            auto &box = dynamic_cast<QMessageBox &>(dialog);
            QMessageBox::StandardButtons shown;
            // The buttons on screen are gathered into one set, so a superfluous button fails the
            // comparison just as a missing one does.
            for (QAbstractButton *button : box.buttons())
                shown |= box.standardButton(button);
            EXPECT_EQ(shown, c.shown);
            if (c.click == QMessageBox::NoButton)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                box.button(c.click)->click();
        });
        EXPECT_EQ(qxMessageDlg(QStringLiteral("x"), mtConfirmation, c.buttons), c.answer);
    }
    // The standard dialog leaves the sound alone, even for a kind that beeps in the program's own
    // box.
    EXPECT_EQ(beeps, 0);
}

TEST_F(DialogSME, StandardDialogShowsPlainTextUnderTheKindsTitle)
{
    QueueModalAnswer([](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        EXPECT_EQ(box.windowTitle(), ApplicationTitle());
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        // The tags stay visible as characters, because a file name may contain them, and the CR LF
        // of the source becomes a single line feed.
        EXPECT_EQ(box.text(), QStringLiteral("<b>a.txt</b>\nnext"));
        // Yes is what the Enter key would press, although the test then clicks No and expects 7.
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Yes));
        box.button(QMessageBox::No)->click();
    });
    EXPECT_EQ(
        qxMessageDlg(QStringLiteral("<b>a.txt</b>\r\nnext"), mtCustom, TQxMsgDlgButtons::YesNo), 7);
}

TEST_F(DialogSME, CaptionsAndTitlesInTheUsersLanguage)
{
    ASSERT_TRUE(UseUILanguage(QStringLiteral("fr")));
    // Goes back to the default language even when a check ends the test early; otherwise the
    // English captions expected elsewhere would no longer match.
    const auto english = qScopeGuard([] { UseUILanguage(QString()); });

    QueueModalAnswer([](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Erreur"));
        // The standard dialog's captions have to come from the program's translation too, so both
        // kinds of box are checked for the same words.
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Annuler"));
        box.button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(qxMessageDlg(QStringLiteral("x"), mtError, TQxMsgDlgButtons::OKCancel), 2);

    QueueModalAnswer([](QDialog &dialog) {
        TQxDialogSME &box = Box(dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Erreur"));
        EXPECT_EQ(box.btnCancel->text(), QStringLiteral("Annuler"));
        box.btnCancel->click();
    });
    EXPECT_EQ(ShowMessageEx(mtError, QStringLiteral("x"), 16), 2);
}

} // namespace fqxDialogSME_test

#include "fqxDialogSME_test.moc"
