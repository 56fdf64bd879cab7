// Tests of the choice of a preset payment mode, driven through its lists and buttons: which
// presets are offered for the used callbacks and the interface language, the type it opens on,
// what "Add" and a double click give back, the drawn rows, the presentation's links, and the
// preset files and pictures of the program's data tree.

#include "steps/shop/fqxDialogAddPayment.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "locale/uqxLocale.h"
#include "model/uqxPayment.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/UrlRecorder.h"
#include "support/ZanvoTest.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace fqxDialogAddPayment_test {

using namespace Qt::StringLiterals;

// A preset: its file, type (none: no "type" element), callback, title, icon and presentation.
struct Preset
{
    QString file;
    // The string is tested with isNull, so only a null QString leaves the element out; an empty
    // but non-null one would still write an empty type element.
    QString type;
    QString callback;
    QString title;
    // A bare file name, written to the payment_icon field. The drawing test saves its pictures in
    // the templates folder, beside the presets that name them.
    QString icon;
    QString presentation;
};

// The defaults let a test spell out just the file, type and callback. Pass QString() as the type
// to get a preset without that element.
Preset P(const QString &file, const QString &type, const QString &callback,
         const QString &title = u"A mode"_s, const QString &icon = QString(),
         const QString &presentation = u"About it"_s)
{
    return {file, type, callback, title, icon, presentation};
}

class DialogAddPaymentTest : public SiteTest
{
protected:
    // A test that ends early can leave an answer queued, so the queue is emptied here before the
    // base fixture goes down and before another test shows a dialog.
    void TearDown() override
    {
        ClearModalAnswers();
        SiteTest::TearDown();
    }

    // Gives the dialog a data folder of its own holding these presets.
    void usePresets(const QList<Preset> &presets)
    {
        // The folder is switched before ShopTemplatesFolder() is asked, so that the presets land
        // in the test's own tree and not in the program's. An empty list still creates the folder,
        // which gives a dialog without presets. Call this before constructing the dialog under
        // test, because the tests read its lists straight after construction.
        main.dataDir = filePath(u"data/"_s);
        QDir().mkpath(ShopTemplatesFolder());
        for (const Preset &p : presets) {
            const QString type = p.type.isNull() ? QString() : u"<type>"_s + p.type + u"</type>"_s;
            // The values go into the XML without escaping, so a title, icon or presentation given
            // to P() must not contain characters such as & or <.
            WriteBytes(ShopTemplatesFolder() + p.file,
                       (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<payment><name>n</name>"_s +
                        type + u"<callback>"_s + p.callback +
                        u"</callback><provider_info><presentation>"_s + p.presentation +
                        u"</presentation></provider_info><fields>"
                        "<field name=\"payment_title\"><value>"_s +
                        p.title + u"</value></field><field name=\"payment_icon\"><value>"_s +
                        p.icon +
                        u"</value></field></fields><scriptfiles><scriptfile name=\"client\">"
                        "<filename>x.js</filename></scriptfile></scriptfiles></payment>\n"_s)
                           .toUtf8());
        }
    }

    // Shows the dialog, hands it to drive, and gives back its result; a dialog left open is
    // cancelled.
    int run(TQxDialogAddPayment &d, const std::function<void(TQxDialogAddPayment &)> &drive)
    {
        // Queued before ExecModal(), which does not return until the dialog is closed. The lambda
        // keeps its own copy of drive. The cast to a reference throws if some other dialog comes
        // up instead.
        QueueModalAnswer([drive](QDialog &dialog) {
            auto &shown = dynamic_cast<TQxDialogAddPayment &>(dialog);
            drive(shown);
            // Without this a drive function that only checks things, or that leaves early, would
            // keep the modal loop running and the test would hang.
            if (shown.isVisible())
                shown.btnCancel->click();
        });
        return ExecModal(d);
    }

    // The item texts are the presets' file names. The titles are kept apart in slPaymentNames, so
    // the two are checked separately.
    static QStringList rows(const QListWidget *list)
    {
        QStringList texts;
        for (int r = 0; r < list->count(); ++r)
            texts << list->item(r)->text();
        return texts;
    }

    // The middle of a row, once the list has laid out the rows it was given.
    static QPoint rowCentre(QListWidget *list, int row)
    {
        QCoreApplication::processEvents();
        return list->visualItemRect(list->item(row)).center();
    }

    // The click goes to the viewport because that is the widget of an item view that takes the
    // mouse, and visualItemRect() gives its coordinates.
    static void clickRow(QListWidget *list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, row));
    }

    // Must stay declared before other, which is computed from it: members are initialised in the
    // order of their declaration.
    const QString lang = GetUILanguage();
    // A language of the interface other than the one in use.
    const QString other = lang == u"fr"_s ? u"de"_s : u"fr"_s;
};

// Runs on the program's own presets, as usePresets() is not called. Rows 0, 1 and 2 of the type
// list stand for online, offline and script, and each click on a type must refill the preset list.
// With the interface in English, ext is "-en.xml" and the first list holds pm.paypal-en.xml.
TEST_F(DialogAddPaymentTest, TheProgramPresetsByTypeAndAddGivesThePathOfTheChosenOne)
{
    TQxDialogAddPayment d(nullptr, QString());
    const QString ext = u"-"_s + lang + u".xml"_s;
    const int result = run(d, [&](TQxDialogAddPayment &) {
        EXPECT_EQ(d.windowTitle(), u"Add a Payment Mode"_s);
        EXPECT_EQ(d.lbxPaymentTypes->currentRow(), 0) << "it opens on the online presets";
        EXPECT_EQ(rows(d.lbPaymentTemplates), QStringList{u"pm.paypal"_s + ext});
        EXPECT_TRUE(d.btnOK->isEnabled());
        EXPECT_TRUE(d.htmPresentation->Text().contains(u"<b>PayPal</b>"_s))
            << d.htmPresentation->Text().toStdString();

        clickRow(d.lbxPaymentTypes, 1);
        EXPECT_EQ(rows(d.lbPaymentTemplates), (QStringList{u"pm.cash"_s + ext, u"pm.check"_s + ext,
                                                           u"pm.wiretransfer"_s + ext}));
        EXPECT_EQ(d.lbPaymentTemplates->currentRow(), 0) << "the first preset is selected";
        clickRow(d.lbPaymentTemplates, 2);
        // The index is looked up by file name because slPaymentFilenames and slPaymentInfos run in
        // parallel over the presets of all types, while row 2 counts within the offline ones only.
        const qsizetype k = d.slPaymentFilenames.indexOf(u"pm.wiretransfer"_s + ext);
        // A failing ASSERT returns from this lambda alone. run() then cancels the open dialog, and
        // the checks after it still execute.
        ASSERT_GE(k, 0);
        QString markup = d.slPaymentInfos.at(k);
        // The stored text keeps the help markup, so its bold marks are turned into tags here
        // before it is compared with the displayed text.
        markup.replace(u"[bold]"_s, u"<b>"_s).replace(u"[/bold]"_s, u"</b>"_s);
        EXPECT_EQ(d.htmPresentation->Text(), markup) << "the transfer's presentation";

        clickRow(d.lbxPaymentTypes, 2);
        EXPECT_EQ(rows(d.lbPaymentTemplates), QStringList{u"pm.custpayscript"_s + ext});
        d.btnOK->click();
    });
    EXPECT_EQ(result, mrOK);
    // The dialog gives back the full path, not the file name shown in the list, and it can still
    // be read after the dialog has closed.
    EXPECT_EQ(d.FPaymentTemplate, ShopTemplatesFolder() + u"pm.custpayscript"_s + ext);
}

// A callback counts as used when it stands in the string with a space on both sides, and only
// online presets are dropped for it: c and d share the callbacks of b and a, yet stay in every
// case.
TEST_F(DialogAddPaymentTest, OnlinePresetsWhoseCallbackIsUsedAsAWholeWordAreLeftOut)
{
    usePresets({P(u"pm.a-"_s + lang + u".xml"_s, u"online"_s, u"sc_pay"_s),
                P(u"pm.b-"_s + lang + u".xml"_s, u"online"_s, u"sc_paypal"_s),
                P(u"pm.c-"_s + lang + u".xml"_s, u"offline"_s, u"sc_paypal"_s),
                P(u"pm.d-"_s + lang + u".xml"_s, u"script"_s, u"sc_pay"_s)});
    const QString a = u"pm.a-"_s + lang + u".xml"_s, b = u"pm.b-"_s + lang + u".xml"_s,
                  c = u"pm.c-"_s + lang + u".xml"_s, dd = u"pm.d-"_s + lang + u".xml"_s;
    // In " sc_paypal2 sc_pa " neither callback is a whole word, so all four presets stay. "sc_pay
    // sc_paypal" has no outer spaces, so neither word is enclosed and again nothing is dropped.
    // With the outer spaces both online presets go, and the dialog opens on row 1, the offline
    // type.
    const struct
    {
        QString used;
        QStringList kept;
        int openRow;
    } cases[] = {
        {u""_s, {a, b, c, dd}, 0},
        {u" sc_paypal "_s, {a, c, dd}, 0},
        {u" sc_pay "_s, {b, c, dd}, 0},
        {u" sc_paypal2 sc_pa "_s, {a, b, c, dd}, 0},
        {u"sc_pay sc_paypal"_s, {a, b, c, dd}, 0},
        {u" sc_pay sc_paypal "_s, {c, dd}, 1},
    };
    // The dialog is never shown here: the filtering, the opening type and the state of the button
    // are settled once it is constructed.
    for (const auto &t : cases) {
        TQxDialogAddPayment d(nullptr, t.used);
        EXPECT_EQ(d.slPaymentFilenames, t.kept) << t.used.toStdString();
        EXPECT_EQ(d.lbxPaymentTypes->currentRow(), t.openRow) << t.used.toStdString();
        EXPECT_TRUE(d.btnOK->isEnabled()) << t.used.toStdString();
    }
}

// A file has to start with "pm." and end with the language's suffix. One file of another language,
// one without a suffix and one with the wrong prefix are left out, though all three are online
// presets.
TEST_F(DialogAddPaymentTest, OnlyPresetsOfTheInterfaceLanguageAreListed)
{
    usePresets({P(u"pm.mine-"_s + lang + u".xml"_s, u"offline"_s, u"sc_mine"_s),
                P(u"pm.theirs-"_s + other + u".xml"_s, u"online"_s, u"sc_theirs"_s),
                P(u"pm.plain.xml"_s, u"online"_s, u"sc_plain"_s),
                P(u"xx.mine-"_s + lang + u".xml"_s, u"online"_s, u"sc_xx"_s)});
    TQxDialogAddPayment d(nullptr, QString());
    EXPECT_EQ(d.slPaymentFilenames, QStringList{u"pm.mine-"_s + lang + u".xml"_s});
    EXPECT_EQ(d.lbxPaymentTypes->currentRow(), 1) << "no online preset of the language";
}

// The single preset belongs to the other language, so the dialog has nothing to list and must
// still open, on the offline row.
TEST_F(DialogAddPaymentTest, WithoutAPresetOfTheLanguageEveryTypeShowsTheNoticeAndAddIsOff)
{
    usePresets({P(u"pm.theirs-"_s + other + u".xml"_s, u"offline"_s, u"sc_theirs"_s)});
    TQxDialogAddPayment d(nullptr, QString());
    const QString notice = u"<b>No predefined payment of that type are available</b>"_s;
    run(d, [&](TQxDialogAddPayment &) {
        EXPECT_EQ(d.lbxPaymentTypes->currentRow(), 1) << "it opens on the offline presets";
        // Starts with the row that is already current, to show that clicking it again leaves the
        // notice in place, and then visits the other two types.
        for (int row : {1, 0, 2}) {
            clickRow(d.lbxPaymentTypes, row);
            EXPECT_EQ(d.lbPaymentTemplates->count(), 0) << row;
            EXPECT_FALSE(d.btnOK->isEnabled()) << row;
            EXPECT_EQ(d.htmPresentation->Text(), notice) << row;
        }
    });
}

TEST_F(DialogAddPaymentTest, ADoubleClickAddsTheSelectedPresetAndCancelsWithoutOne)
{
    const QString ext = u"-"_s + lang + u".xml"_s;
    {
        // This dialog lives in its own block and is gone before usePresets() moves the data folder
        // for the second half.
        TQxDialogAddPayment d(nullptr, QString());
        const int result = run(d, [&](TQxDialogAddPayment &) {
            clickRow(d.lbxPaymentTypes, 1);
            // A double click's first press selects the row, its second one is the double click.
            clickRow(d.lbPaymentTemplates, 1);
            QTest::mouseDClick(d.lbPaymentTemplates->viewport(), Qt::LeftButton, {},
                               rowCentre(d.lbPaymentTemplates, 1));
        });
        EXPECT_EQ(result, mrOK);
        EXPECT_EQ(d.FPaymentTemplate, ShopTemplatesFolder() + u"pm.check"_s + ext);
    }
    // With no preset there is no item to take a rectangle from, so the double click below uses a
    // fixed point of the empty list instead of rowCentre().
    usePresets({});
    TQxDialogAddPayment d(nullptr, QString());
    const int result = run(d, [&](TQxDialogAddPayment &) {
        QTest::mouseDClick(d.lbPaymentTemplates->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(d.FPaymentTemplate.isEmpty());
}

// The used string holds this preset's callback, yet the preset stays: a missing type is read as
// offline, and only online presets are filtered.
TEST_F(DialogAddPaymentTest, APresetWithoutTypeIsOfflineAndOneWithoutTitleIsListedAsUnknown)
{
    usePresets({P(u"pm.untyped-"_s + lang + u".xml"_s, QString(), u"sc_u"_s, u""_s)});
    TQxDialogAddPayment d(nullptr, u" sc_u "_s);
    EXPECT_EQ(d.slPaymentTypes, QStringList{u"offline"_s});
    EXPECT_EQ(d.slPaymentNames, QStringList{u"???"_s});
    EXPECT_EQ(d.lbxPaymentTypes->currentRow(), 1);
    EXPECT_EQ(rows(d.lbPaymentTemplates), QStringList{u"pm.untyped-"_s + lang + u".xml"_s});
}

// The rows show the preset's icon in the first 58 pixels over the row's colour; an icon file that
// is missing or does not decode leaves that room empty.
TEST_F(DialogAddPaymentTest, RowsDrawTheIconFittedBesideTheTitleAndNothingForAMissingOne)
{
    usePresets({P(u"pm.a-"_s + lang + u".xml"_s, u"offline"_s, u"a"_s, u"Red"_s, u"red.png"_s),
                P(u"pm.b-"_s + lang + u".xml"_s, u"offline"_s, u"b"_s, u"Gone"_s, u"gone.png"_s),
                P(u"pm.c-"_s + lang + u".xml"_s, u"offline"_s, u"c"_s, u"Bad"_s, u"bad.png"_s)});
    // Twice as wide as high, so a drawing that stretched the icon to the row's height would put
    // red at the point checked near the top.
    QImage red(200, 100, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(ShopTemplatesFolder() + u"red.png"_s));
    // This file exists but cannot be decoded, whereas gone.png is never written. The two reach the
    // empty icon room by different ways.
    WriteBytes(ShopTemplatesFolder() + u"bad.png"_s, "no picture");

    TQxDialogAddPayment d(nullptr, QString());
    run(d, [&](TQxDialogAddPayment &) {
        QListWidget *list = d.lbPaymentTemplates;
        // Without a current row no selection colour is painted, so the pixels can be compared with
        // the palette's Base colour. The events are then processed before the list is grabbed.
        list->setCurrentRow(-1);
        QCoreApplication::processEvents();
        const QImage shown = list->viewport()->grab().toImage();
        const QColor base = list->palette().color(QPalette::Base);
        for (int row = 0; row < 3; ++row) {
            const QRect rect = list->visualItemRect(list->item(row));
            EXPECT_EQ(rect.height(), 51);
            // 29 is half of the icon's 58 pixels. In a row 51 high a picture 29 high leaves 22
            // pixels, 11 above and 11 below, so the centre hits the picture and top + 6 lies above
            // it.
            const QColor middle = shown.pixelColor(rect.left() + 29, rect.center().y());
            EXPECT_EQ(middle, row == 0 ? QColor(255, 0, 0) : base) << row;
            // A 200 x 100 picture shrinks to 58 x 29: above and below it the row's colour.
            EXPECT_EQ(shown.pixelColor(rect.left() + 29, rect.top() + 6), base) << row;
        }
    });
    // A missing or broken icon does not remove the preset from the lists.
    EXPECT_EQ(d.slPaymentNames, (QStringList{u"Red"_s, u"Gone"_s, u"Bad"_s}));
}

// The presentation's links lead to the provider's pages: only web addresses are opened.
TEST_F(DialogAddPaymentTest, ThePresentationShowsTheHelpMarkupAndOpensOnlyWebLinks)
{
    // One text covers the three conversions: [bold] becomes a b tag, {CRLF} a line break, and
    // [[address|label]] a link tag that carries the address.
    usePresets({P(u"pm.a-"_s + lang + u".xml"_s, u"offline"_s, u"a"_s, u"A"_s, QString(),
                  u"[bold]Pay[/bold]{CRLF}[[https://pay.example/|Sign up]]"_s)});
    TQxDialogAddPayment d(nullptr, QString());
    EXPECT_EQ(d.htmPresentation->Text(), u"<b>Pay</b><br><a:https://pay.example/>Sign up</a>"_s);

    UrlRecorder recorder;
    // The signal is emitted directly, so no link has to be found and clicked in the drawn text. Of
    // the four addresses only the https one may reach the recorder.
    for (const QString &address : {u"mailto:me@pay.example"_s, u"file:///etc/passwd"_s,
                                   u"javascript:alert(1)"_s, u"https://pay.example/"_s})
        emit d.htmPresentation->linkActivated(address);
    EXPECT_EQ(recorder.opened, QStringList{u"https://pay.example/"_s});
}

// Every preset of every interface language reads as a payment mode with the structure of the
// English one, a title and an icon that the data tree holds.
TEST_F(DialogAddPaymentTest, EveryPresetFileOfEveryLanguageIsAPaymentWithTitleAndIcon)
{
    // Lists field names and then script names in document order, so the comparison also catches a
    // changed order. The prefix keeps a script from matching a field of the same name.
    auto fieldNames = [](const TQxPayment &p) {
        QStringList names;
        for (const TXMLTag *field : p.Ffields)
            names << field->GetAttr(u"name"_s);
        for (const TXMLTag *script : p.Fscripts)
            names << u"script:"_s + script->GetAttr(u"name"_s);
        return names;
    };
    for (const char *provider : {"cash", "check", "custpayscript", "paypal", "wiretransfer"}) {
        const QString base = u"pm."_s + QLatin1String(provider);
        // Serves as the reference for the five other languages: type, callback, internal name and
        // structure must not be changed by a translation.
        const TQxPayment english(ShopTemplatesFolder() + base + u"-en.xml"_s);
        for (const char *language : {"en", "es", "fr", "pt", "it", "de"}) {
            const QString file =
                ShopTemplatesFolder() + base + u'-' + QLatin1String(language) + u".xml"_s;
            SCOPED_TRACE(file.toStdString());
            // Checked before the file is read, so a missing translation ends the test with the
            // path from SCOPED_TRACE.
            ASSERT_TRUE(QFileInfo(file).isFile());
            const TQxPayment p(file);
            EXPECT_EQ(p.FFilename, file) << "read from the file";
            EXPECT_FALSE(
                p.GetFieldInfo(u"payment_title"_s, TQxPaymentFieldInfo::PAYMENT_FIELD_VALUE)
                    .isEmpty());
            EXPECT_FALSE(p.Presentation().isEmpty());
            // An empty icon name would leave the bare folder path, which isFile() refuses. The
            // next check makes sure that the picture can also be decoded.
            EXPECT_TRUE(QFileInfo(ShopTemplatesFolder() + p.IconFilename()).isFile())
                << p.IconFilename().toStdString();
            EXPECT_FALSE(QImage(ShopTemplatesFolder() + p.IconFilename()).isNull());
            EXPECT_EQ(p.GetType(), english.GetType());
            EXPECT_EQ(p.GetJSCallbackFunction(), english.GetJSCallbackFunction());
            EXPECT_EQ(p.GetInternalName(), english.GetInternalName());
            EXPECT_EQ(fieldNames(p), fieldNames(english));
        }
    }
}

TEST_F(DialogAddPaymentTest, ThePayPalButtonPicturesAreInTheDataTree)
{
    // Five colours by two shapes make ten names, such as btn-pp-gold-pill.png. A missing or
    // unreadable picture gives a null QImage of size 0 x 0 and so fails the size check.
    for (const char *color : {"gold", "blue", "silver", "black", "white"})
        for (const char *shape : {"pill", "rect"}) {
            const QString file = main.DataDir() + u"ui/btn/btn-pp-"_s + QLatin1String(color) +
                                 u'-' + QLatin1String(shape) + u".png"_s;
            EXPECT_EQ(QImage(file).size(), QSize(150, 40)) << file.toStdString();
        }
}

} // namespace fqxDialogAddPayment_test
