/*
 * Exercises the payment mode document: how it is read from a text, a file or an element of the
 * site, how its getters and setters treat missing parts, and how it becomes a row of the cart
 * script. The helpers build small XML texts, which a test hands to TQxPayment, changes through the
 * setters and often generates and reads again. Fields and scripts are collected when the object is
 * created, so a setter works on fields that existed then. The localized texts and PayPal's
 * customer upload also depend on the open site, hence the fixture with a shop. The last tests read
 * the shipped presets from the source tree.
 */
#include "model/uqxPayment.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/SiteFixture.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace uqxPayment_test {

namespace {

// The inner text is inserted as it is, so callers have to pass well-formed XML with its special
// characters already encoded.
QString Mode(const QString &inner)
{
    return QStringLiteral("<payment>") + inner + QStringLiteral("</payment>");
}

QString Fields(const QString &inner)
{
    return QStringLiteral("<fields>") + inner + QStringLiteral("</fields>");
}

// A field element; a null value leaves out the "value" child.
QString Field(const QString &name, const QString &value, const QString &more = QString())
{
    // Null and empty differ here. QString() leaves the value element out, while an empty literal
    // writes an empty one, and the flag getters answer differently for the two. The extra
    // attributes go straight behind the name, so they must begin with a space.
    return QStringLiteral("<field name=\"") + name + QStringLiteral("\"") + more +
           QStringLiteral(">") +
           (value.isNull() ? QString()
                           : QStringLiteral("<value>") + value + QStringLiteral("</value>")) +
           QStringLiteral("</field>");
}

QString Script(const QString &name, const QString &filename, const QString &more = QString())
{
    // As in Field, the extra attributes need a leading space. The file name is written as a child
    // element, which is where the tests and UsePHP expect it.
    return QStringLiteral("<scriptfile name=\"") + name + QStringLiteral("\"") + more +
           QStringLiteral("><filename>") + filename + QStringLiteral("</filename></scriptfile>");
}

QString SourceShopTemplates()
{
    // This is the folder of the source tree itself, not a copy. Tests may read the presets from it
    // but must not save there.
    return TestSourceDir() + QStringLiteral("/../data/templates/shopcart/");
}

// The row evaluated by JavaScript as the element of an array, given back as JSON; empty when the
// text does not run as a script.
QString EvaluateRow(const QString &folder, const QString &row)
{
    const QString script = folder + QStringLiteral("/row.js");
    // The row is placed between square brackets, so it has to be one valid array element. If a
    // text broke out of its string, the script would fail or the array would get a different
    // number of elements.
    WriteBytes(script, (QStringLiteral("var a = [") + row +
                        QStringLiteral("];\nprocess.stdout.write(JSON.stringify(a));\n"))
                           .toUtf8());
    QProcess node;
    node.start(QStandardPaths::findExecutable(QStringLiteral("node")), {script});
    // A syntax error makes node end with a code other than 0, so a row that does not run gives an
    // empty result. The limit is 30 seconds, after which the result is empty too.
    if (!node.waitForFinished(30000) || node.exitStatus() != QProcess::NormalExit ||
        node.exitCode() != 0)
        return {};
    return QString::fromUtf8(node.readAllStandardOutput());
}

} // namespace

// The document on its own

TEST(PaymentDocument, GetField_FirstElementOfTheNameDecides)
{
    // The first currency element is marked as not used and the second is not. The search stops at
    // the first one, so the usable second element is not offered in its place.
    TQxPayment pm(Mode(Fields(
        Field(QStringLiteral("currency"), QStringLiteral("USD"), QStringLiteral(" used=\"no\"")) +
        Field(QStringLiteral("currency"), QStringLiteral("EUR")) +
        Field(QStringLiteral("merchant_1"), QStringLiteral("m"), QStringLiteral(" used=\"No\"")))));
    EXPECT_EQ(pm.GetField(QStringLiteral("currency")), nullptr);
    // The list falls back to the current currency, but that is read through the same hidden field,
    // so nothing is left to show.
    EXPECT_EQ(pm.GetCurrencyList(), QString());
    // Only the exact text "no" hides a field.
    ASSERT_NE(pm.GetField(QStringLiteral("merchant_1")), nullptr);
    // Field names are compared with their case, so a capital letter makes it another name.
    EXPECT_EQ(pm.GetField(QStringLiteral("Merchant_1")), nullptr);

    TQxPayment scripts(Mode(
        QStringLiteral("<scriptfiles>") +
        Script(QStringLiteral("cgi2"), QStringLiteral("a.php"), QStringLiteral(" used=\"no\"")) +
        Script(QStringLiteral("cgi2"), QStringLiteral("b.php")) +
        Script(QStringLiteral("client"), QStringLiteral("c.js")) +
        QStringLiteral("</scriptfiles>")));
    // Scripts follow the same rule as fields: the first cgi2 is switched off, and b.php behind it
    // is not returned.
    EXPECT_EQ(scripts.GetScript(QStringLiteral("cgi2")), nullptr);
    ASSERT_NE(scripts.GetScript(QStringLiteral("client")), nullptr);
    EXPECT_EQ(scripts.GetScript(QStringLiteral("client"))->ReadString(QStringLiteral("filename")),
              QStringLiteral("c.js"));
}

TEST(PaymentDocument, GetFieldInfo_DefaultOnlyForAMissingPart)
{
    TQxPayment pm(Mode(Fields(QStringLiteral("<field name=\"currency\"><var_name>PW_C</var_name>"
                                             "<value>CHF</value></field>"))));
    const auto info = [&](const QString &field, TQxPaymentFieldInfo part) {
        return pm.GetFieldInfo(field, part, QStringLiteral("dflt"));
    };
    EXPECT_EQ(info(QStringLiteral("currency"), TQxPaymentFieldInfo::PAYMENT_FIELD_VARNAME),
              QStringLiteral("PW_C"));
    // The field exists but lacks this part, so the caller's default is given.
    EXPECT_EQ(info(QStringLiteral("currency"), TQxPaymentFieldInfo::PAYMENT_FIELD_MULTISELSEP),
              QStringLiteral("dflt"));
    // When the field itself is missing the result is empty, not the default. A caller can
    // therefore tell an absent field from an incomplete one.
    EXPECT_EQ(info(QStringLiteral("nothere"), TQxPaymentFieldInfo::PAYMENT_FIELD_VALUE), QString());
    // Without a list the current currency is the list.
    EXPECT_EQ(pm.GetCurrencyList(), QStringLiteral("CHF"));
}

TEST(PaymentDocument, FieldsAddedAfterCreation_AreNotSeen)
{
    TQxPayment pm(Mode(Fields(Field(QStringLiteral("a"), QStringLiteral("1")))));
    // The new element goes straight into the document, past the list that was filled when the
    // object was created. GetField searches that list, so the field stays unknown until the text
    // is read by a new object.
    pm.FindTag(QStringLiteral("payment.fields"))
        ->AddChild(QStringLiteral("field"))
        ->SetAttr(QStringLiteral("name"), QStringLiteral("payment_icon"));
    EXPECT_EQ(pm.GetField(QStringLiteral("payment_icon")), nullptr);
    EXPECT_EQ(pm.Ffields.size(), 1);
}

TEST(PaymentDocument, UsePHP_NeedsAScriptInUseEndingExactlyInPhp)
{
    // The ending is compared with its case and must be the last part of the name, so ipn.PHP and
    // kit.php.zip do not count. In the row with two scripts named x the second one decides. Unlike
    // GetScript, the check looks beyond the first of a name.
    const struct
    {
        QString scripts;
        bool expected;
    } cases[] = {
        {Script(QStringLiteral("cgi2"), QStringLiteral("ipn.php")), true},
        {Script(QStringLiteral("cgi2"), QStringLiteral("ipn.PHP")), false},
        {Script(QStringLiteral("cgi2"), QStringLiteral("ipn.php"), QStringLiteral(" used=\"no\"")),
         false},
        {Script(QStringLiteral("x"), QStringLiteral("ipn.php"), QStringLiteral(" used=\"no\"")) +
             Script(QStringLiteral("x"), QStringLiteral("later.php")),
         true},
        {Script(QStringLiteral("c"), QStringLiteral("pm.js")) +
             Script(QStringLiteral("k"), QStringLiteral("kit.php.zip")),
         false},
        {QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scripts.toStdString());
        TQxPayment pm(
            Mode(QStringLiteral("<scriptfiles>") + c.scripts + QStringLiteral("</scriptfiles>")));
        EXPECT_EQ(pm.UsePHP(), c.expected);
    }
}

TEST(PaymentDocument, TextThatIsNoPaymentMode_ReadsDefaults)
{
    // The three texts stand for nothing at all, text that does not parse, and valid XML with
    // another root. The last one even has a currency field, which must not be picked up from under
    // the wrong root.
    for (const QString &text : {QString(), QStringLiteral("not xml <at all"),
                                QStringLiteral("<other><fields><field name=\"currency\"/>"
                                               "</fields></other>")}) {
        SCOPED_TRACE(text.toStdString());
        TQxPayment pm(text);
        EXPECT_TRUE(pm.Ffields.isEmpty());
        EXPECT_TRUE(pm.Fscripts.isEmpty());
        EXPECT_EQ(pm.GetType(), QStringLiteral("offline"));
        EXPECT_EQ(pm.TimeOffset(), QStringLiteral("0"));
        // Being enabled and using the server time are true by default, so a mode without these
        // elements works as if they were switched on.
        EXPECT_TRUE(pm.Enabled());
        EXPECT_TRUE(pm.UseServerTime());
        EXPECT_FALSE(pm.UsePHP());
        EXPECT_FALSE(pm.UploadSC());
        EXPECT_EQ(pm.PayPalBtnColor(), QString());
        // Even an empty mode gives a full row of nine elements, the padded identifier and eight
        // empty strings, so the positions in the cart script do not shift.
        EXPECT_EQ(pm.GetPayment_SC_PAYMODE(0),
                  QStringLiteral("[ 'p0000', \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\" ]"));
    }
}

TEST(PaymentDocument, DocumentValues_RoundTrip)
{
    TQxPayment pm(Mode(QString()));
    pm.SetEnabled(false);
    pm.SetUseServerTime(false);
    pm.SetTimeOffset(QStringLiteral("-5"));
    // The line break inside the code has to survive both the writing and the second reading, so it
    // is compared with its carriage return.
    pm.SetUserScriptCode(QStringLiteral("go();\r\nthen();"));
    pm.SetZones(QStringLiteral("FR,BE:2/*:5%"));
    pm.SetTaxes(QStringLiteral("t1,t2"));

    const struct
    {
        const char *path;
        QString stored;
    } cases[] = {
        {"payment.enabled", QStringLiteral("0")},
        {"payment.useservertime", QStringLiteral("0")},
        {"payment.timeoffset", QStringLiteral("-5")},
        {"payment.user_script.script_code", QStringLiteral("go();\r\nthen();")},
        {"payment.zones", QStringLiteral("FR,BE:2/*:5%")},
        {"payment.taxes", QStringLiteral("t1,t2")},
    };
    // The stored text is checked before the round trip. If a later check fails, this shows whether
    // the setter or the writing and reading is the cause.
    for (const auto &c : cases)
        EXPECT_EQ(pm.ReadString(QLatin1StringView(c.path)), c.stored) << c.path;

    // A new object built from the generated text shows that the values are really in the document
    // and not just kept by the first object.
    TQxPayment reread(pm.Generate());
    EXPECT_FALSE(reread.Enabled());
    EXPECT_FALSE(reread.UseServerTime());
    EXPECT_EQ(reread.TimeOffset(), QStringLiteral("-5"));
    EXPECT_EQ(reread.UserScriptCode(), QStringLiteral("go();\r\nthen();"));
    EXPECT_EQ(reread.Zones(), QStringLiteral("FR,BE:2/*:5%"));
    EXPECT_EQ(reread.Taxes(), QStringLiteral("t1,t2"));
    reread.SetEnabled(true);
    EXPECT_EQ(reread.ReadString(QStringLiteral("payment.enabled")), QStringLiteral("1"));
}

TEST(PaymentDocument, Zones_WithoutChargesReadEmpty)
{
    // The text ":0" alone or followed by a slash means that no charges were set, even if a rest
    // charge comes after it. The character behind the zero matters: ":05" is kept as it stands,
    // and so is "FR:0", because it names a country.
    const struct
    {
        QString stored;
        QString read;
    } cases[] = {
        {QStringLiteral(":0"), QString()},
        {QStringLiteral(":0/*:3"), QString()},
        {QStringLiteral(":0/"), QString()},
        {QStringLiteral(":05"), QStringLiteral(":05")},
        {QStringLiteral("FR:0"), QStringLiteral("FR:0")},
        {QStringLiteral("*:2"), QStringLiteral("*:2")},
    };
    for (const auto &c : cases) {
        TQxPayment pm(Mode(QStringLiteral("<zones>") + c.stored + QStringLiteral("</zones>")));
        EXPECT_EQ(pm.Zones(), c.read) << c.stored.toStdString();
    }
}

TEST(PaymentDocument, IconFilename_OlderNamesReadAsTheirCurrentIcon)
{
    // The mapping is a fixed set of names, not a general removal of digits. cc2, cc4 and cc6 turn
    // into cc, while cc7 and pp5 keep their number.
    const struct
    {
        const char *stored;
        const char *read;
    } cases[] = {
        {"icon.pm.pp2.png", "icon.pm.pp.png"},
        {"icon.pm.pp4.png", "icon.pm.pp.png"},
        {"icon.pm.pagseguro1.png", "icon.pm.pagseguro.png"},
        {"icon.pm.mastercard2.png", "icon.pm.mastercard.png"},
        {"icon.pm.check3.png", "icon.pm.check.png"},
        {"icon.pm.cc2.png", "icon.pm.cc.png"},
        {"icon.pm.cc4.png", "icon.pm.cc.png"},
        {"icon.pm.cc6.png", "icon.pm.cc.png"},
        {"icon.pm.cc7.png", "icon.pm.cc7.png"},
        {"icon.pm.pp5.png", "icon.pm.pp5.png"},
        {"icon.pm.paypal.png", "icon.pm.paypal.png"},
        {"", ""},
    };
    for (const auto &c : cases) {
        TQxPayment pm(
            Mode(Fields(Field(QStringLiteral("payment_icon"), QString::fromLatin1(c.stored)))));
        EXPECT_EQ(pm.IconFilename(), QString::fromLatin1(c.read)) << c.stored;
    }
    // Without the icon field the name is empty, the same result as for a field with an empty
    // value.
    EXPECT_EQ(TQxPayment(Mode(QString())).IconFilename(), QString());
}

TEST(PaymentDocument, FlagFields_ReadTheirValueOrTheirDefault)
{
    using Getter = bool (TQxPayment::*)() const;
    const struct
    {
        const char *field;
        Getter get;
        // What the getter gives when the field is there but has no value element. The pill shape
        // is off in that case, the other four flags are on.
        bool withoutValue;
    } flags[] = {
        {"upload_sc", &TQxPayment::UploadSC, true},
        {"upload_ci", &TQxPayment::UploadCI, true},
        {"upload_version", &TQxPayment::UploadVersion, true},
        {"use_shipping", &TQxPayment::PayPalShipping, true},
        {"btn_pp_pill", &TQxPayment::PayPalBtnPill, false},
    };
    for (const auto &f : flags) {
        SCOPED_TRACE(f.field);
        const QString name = QString::fromLatin1(f.field);
        // Each call builds its own document, so no state is carried from one check to the next.
        // The documents have no name, so UploadCI does not ask for an open site as it does for
        // PayPal.
        const auto read = [&](const QString &fields) {
            TQxPayment pm(Mode(Fields(fields)));
            return (pm.*f.get)();
        };
        EXPECT_EQ(read(Field(name, QString())), f.withoutValue);
        EXPECT_TRUE(read(Field(name, QStringLiteral("1"))));
        EXPECT_FALSE(read(Field(name, QStringLiteral("0"))));
        // The text 1 is the one that reads as true here. The word "true" and an empty value both
        // read as false, so an empty value is not the same as a missing one.
        EXPECT_FALSE(read(Field(name, QStringLiteral("true"))));
        EXPECT_FALSE(read(Field(name, QStringLiteral(""))));
        EXPECT_FALSE(read(QString()));
        // A field marked as not used counts as missing, so even its stored 1 reads as false.
        EXPECT_FALSE(read(Field(name, QStringLiteral("1"), QStringLiteral(" used=\"no\""))));
    }

    TQxPayment color(Mode(Fields(Field(QStringLiteral("btn_pp_color"), QString()))));
    // The default colour belongs to a field without a value. A mode that lacks the field gives an
    // empty text instead, as the last check shows.
    EXPECT_EQ(color.PayPalBtnColor(), QStringLiteral("gold"));
    color.SetPayPalBtnColor(QStringLiteral("blue"));
    EXPECT_EQ(color.PayPalBtnColor(), QStringLiteral("blue"));
    EXPECT_EQ(TQxPayment(Mode(QString())).PayPalBtnColor(), QString());
}

TEST(PaymentDocument, FieldValues_RoundTrip)
{
    // The fields have to be in the text from the start, because the setters do not create them.
    // The flags begin with the opposite of what is set below, so each later check shows a real
    // change.
    TQxPayment pm(Mode(Fields(Field(QStringLiteral("payment_icon"), QString()) +
                              Field(QStringLiteral("button_image"), QString()) +
                              Field(QStringLiteral("upload_sc"), QStringLiteral("1")) +
                              Field(QStringLiteral("upload_ci"), QStringLiteral("1")) +
                              Field(QStringLiteral("upload_version"), QStringLiteral("1")) +
                              Field(QStringLiteral("use_shipping"), QStringLiteral("1")) +
                              Field(QStringLiteral("btn_pp_pill"), QStringLiteral("0")))));
    pm.SetIconFilename(QStringLiteral("icon.pm.cash.png"));
    pm.SetButtonImage(QStringLiteral("payment-2-btn.png"));
    pm.SetUploadSC(false);
    pm.SetUploadCI(false);
    pm.SetUploadVersion(false);
    pm.SetPayPalShipping(false);
    pm.SetPayPalBtnPill(true);

    TQxPayment reread(pm.Generate());
    EXPECT_EQ(reread.IconFilename(), QStringLiteral("icon.pm.cash.png"));
    EXPECT_EQ(reread.ButtonImage(), QStringLiteral("payment-2-btn.png"));
    EXPECT_FALSE(reread.UploadSC());
    EXPECT_FALSE(reread.UploadCI());
    EXPECT_FALSE(reread.UploadVersion());
    EXPECT_FALSE(reread.PayPalShipping());
    EXPECT_TRUE(reread.PayPalBtnPill());
    // Switching off writes a 0 instead of removing the value. A field without a value would read
    // as true again by its default.
    EXPECT_EQ(
        reread.GetFieldInfo(QStringLiteral("upload_sc"), TQxPaymentFieldInfo::PAYMENT_FIELD_VALUE),
        QStringLiteral("0"));
    reread.SetUploadSC(true);
    EXPECT_TRUE(reread.UploadSC());
}

TEST(PaymentDocument, FieldWritesWithoutTheField_ChangeNothing)
{
    // One field has nothing to do with the setters and the other is marked as not used. Both cases
    // must be treated as a missing field.
    TQxPayment pm(Mode(Fields(
        Field(QStringLiteral("other"), QStringLiteral("x")) +
        Field(QStringLiteral("upload_sc"), QStringLiteral("1"), QStringLiteral(" used=\"no\"")))));
    const QString before = pm.Generate();
    pm.SetIconFilename(QStringLiteral("i.png"));
    pm.SetButtonImage(QStringLiteral("b.png"));
    pm.SetUploadSC(false);
    pm.SetUploadCI(true);
    pm.SetUploadVersion(true);
    pm.SetPayPalShipping(true);
    pm.SetPayPalBtnPill(true);
    pm.SetPayPalBtnColor(QStringLiteral("blue"));
    // The whole generated text is compared, so an added element or a changed value anywhere in the
    // document would be noticed.
    EXPECT_EQ(pm.Generate(), before);
}

// Files

class PaymentFileTest : public TempHomeTest
{};

TEST_F(PaymentFileTest, MissingFile_GivesAnEmptyModeThatSaveCreates)
{
    const QString path = filePath(QStringLiteral("pm.new-en.xml"));
    // The constructor takes either the text of a mode or a path. A path to a file that does not
    // exist yet gives an empty mode and keeps the name for Save.
    TQxPayment pm(path);
    EXPECT_EQ(pm.FFilename, path);
    EXPECT_TRUE(pm.Ffields.isEmpty());
    EXPECT_EQ(pm.FMissingFieldname, QString());
    pm.SetZones(QStringLiteral("FR:1"));
    ASSERT_TRUE(pm.Save());
    const QByteArray bytes = ReadBytes(path);
    // The file starts with the three bytes of the UTF-8 byte order mark, followed directly by the
    // XML declaration.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml")) << bytes.constData();
    EXPECT_EQ(TQxPayment(path).Zones(), QStringLiteral("FR:1"));
}

TEST_F(PaymentFileTest, File_IsReadAsUtf8AndSavedElsewhereOnRequest)
{
    const QString path = filePath(QStringLiteral("pm.x-fr.xml"));
    // The file is written without a byte order mark and with a letter outside ASCII, so it reads
    // correctly just when UTF-8 is assumed.
    WriteBytes(
        path,
        Mode(Fields(Field(QStringLiteral("payment_icon"), QStringLiteral("icône.png")))).toUtf8());
    TQxPayment pm(path);
    EXPECT_EQ(pm.IconFilename(), QStringLiteral("icône.png"));

    const QString copy = filePath(QStringLiteral("copy.xml"));
    // Saving under another name writes a copy. FFilename does not change, so a later Save without
    // a name still goes to the original file.
    ASSERT_TRUE(pm.Save(copy));
    EXPECT_EQ(TQxPayment(copy).IconFilename(), QStringLiteral("icône.png"));
    EXPECT_EQ(pm.FFilename, path);
}

TEST_F(PaymentFileTest, FailedSave_IsReportedAndKeepsTheFile)
{
    const QString path = filePath(QStringLiteral("pm.keep-en.xml"));
    const QByteArray old = Mode(QStringLiteral("<zones>A:1</zones>")).toUtf8();
    WriteBytes(path, old);
    TQxPayment pm(path);
    // With 4000 characters the new text is far above the limit of 64 set below, so writing it
    // cannot succeed.
    pm.SetTaxes(QString(4000, u't'));
    {
        // The limit ends with this block, so it does not affect the checks that follow.
        ScopedFileSizeLimit limit(64);
        EXPECT_FALSE(pm.Save());
    }
    // The old bytes must still be complete. This rules out a save that empties the file first and
    // then fails halfway.
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_FALSE(TQxPayment(Mode(QString())).Save()) << "a mode from a text has no file";
    // Save does not create missing folders, and it reports the failure through its result.
    EXPECT_FALSE(pm.Save(filePath(QStringLiteral("no/such/folder/pm.xml"))));
}

// With an open site

class PaymentSiteTest : public SiteTest
{
protected:
    std::unique_ptr<TQxSite> openShop(const QString &order = QString())
    {
        // The order text lands in site.shopcart.order. Without an argument that element is empty,
        // so the order form uses its defaults.
        return openSite(QStringLiteral("<general><lcid>1033</lcid></general><shopcart><order>") +
                        order + QStringLiteral("</order></shopcart>"));
    }
    static QString Texts()
    {
        // The value of each text field is one letter of its own, so a getter that read the wrong
        // field would give a wrong letter.
        return Fields(Field(QStringLiteral("payment_title"), QStringLiteral("T"),
                            QStringLiteral(" localized=\"yes\"")) +
                      Field(QStringLiteral("payment_desc"), QStringLiteral("D"),
                            QStringLiteral(" localized=\"yes\"")) +
                      Field(QStringLiteral("payment_instr"), QStringLiteral("I"),
                            QStringLiteral(" localized=\"yes\"")) +
                      Field(QStringLiteral("button_text"), QStringLiteral("B"),
                            QStringLiteral(" localized=\"yes\"")) +
                      Field(QStringLiteral("email_instr"), QStringLiteral("E"),
                            QStringLiteral(" localized=\"yes\"")));
    }
};

TEST_F(PaymentSiteTest, TextFields_AreReadAndWrittenInTheSiteLanguage)
{
    using Getter = QString (TQxPayment::*)() const;
    using Setter = void (TQxPayment::*)(const QString &);
    // The getters and setters are held as member pointers, so the five texts go through the same
    // steps and another text needs just one more row.
    const struct
    {
        const char *field;
        Getter get;
        Setter set;
        const char *main;
    } texts[] = {
        {"payment_title", &TQxPayment::Title, &TQxPayment::SetTitle, "T"},
        {"payment_desc", &TQxPayment::Description, &TQxPayment::SetDescription, "D"},
        {"payment_instr", &TQxPayment::Instructions, &TQxPayment::SetInstructions, "I"},
        {"button_text", &TQxPayment::ButtonText, &TQxPayment::SetButtonText, "B"},
        {"email_instr", &TQxPayment::EmailInstructions, &TQxPayment::SetEmailInstructions, "E"},
    };
    auto site = openShop();
    TQxPayment pm(Mode(Texts()));
    for (const auto &t : texts) {
        SCOPED_TRACE(t.field);
        const QString field = QString::fromLatin1(t.field);
        // The extension of the current language is added to the name of the value element: empty
        // means "value", and "-fr" means "value-fr". It has to be cleared here because the row
        // before may have left another state.
        site->FML_LangISO639Ext.clear();
        EXPECT_EQ((pm.*t.get)(), QString::fromLatin1(t.main));
        site->FML_LangISO639Ext = QStringLiteral("-fr");
        // The French element does not exist yet, so the main text is shown until a translation is
        // written.
        EXPECT_EQ((pm.*t.get)(), QString::fromLatin1(t.main)) << "falls back to the main text";
        (pm.*t.set)(QStringLiteral("fr ") + field);
        EXPECT_EQ((pm.*t.get)(), QStringLiteral("fr ") + field);
        // Reading the element directly shows where the text went. The getter alone could not tell
        // a translation from an overwritten main text.
        EXPECT_EQ(pm.GetField(field)->ReadString(QStringLiteral("value-fr")),
                  QStringLiteral("fr ") + field);
        site->FML_LangISO639Ext.clear();
        // Back in the main language the first text must be unchanged by the French one.
        EXPECT_EQ((pm.*t.get)(), QString::fromLatin1(t.main));
    }
    site->FML_LangISO639Ext.clear();

    // A mode without the field neither reads nor gains one.
    TQxPayment bare(Mode(Fields(Field(QStringLiteral("other"), QStringLiteral("x")))));
    const QString before = bare.Generate();
    bare.SetTitle(QStringLiteral("New"));
    EXPECT_EQ(bare.Title(), QString());
    EXPECT_EQ(bare.Generate(), before);
}

TEST_F(PaymentSiteTest, TextFields_WithoutAnOpenSite_ReadEmptyAndWriteNothing)
{
    TQxPayment pm(Mode(Texts()));
    // The language comes from the open site, so this test needs to start without one. The titles
    // then read as empty although the document has them.
    ASSERT_EQ(main.FCurrentSite, nullptr);
    const QString before = pm.Generate();
    EXPECT_EQ(pm.Title(), QString());
    pm.SetDescription(QStringLiteral("x"));
    EXPECT_EQ(pm.Generate(), before);
}

TEST_F(PaymentSiteTest, GetLocalizedFields_LooksAtTheDocument)
{
    // The attribute must be exactly "yes", so field b with its capital letter is left out. Field c
    // is marked as not used and is still listed, because this search goes through the document and
    // not through GetField.
    TQxPayment pm(Mode(Fields(
        Field(QStringLiteral("a"), QString(), QStringLiteral(" localized=\"yes\"")) +
        Field(QStringLiteral("b"), QString(), QStringLiteral(" localized=\"Yes\"")) +
        Field(QStringLiteral("c"), QString(), QStringLiteral(" localized=\"yes\" used=\"no\"")) +
        Field(QStringLiteral("d"), QString()))));
    QStringList names;
    for (const TXMLTag *tag : pm.GetLocalizedFields())
        names << tag->GetAttr(QStringLiteral("name"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_TRUE(TQxPayment(Mode(QString())).GetLocalizedFields().isEmpty());
}

TEST_F(PaymentSiteTest, ValidPayPalCIFields_NeedsTheCustomerDetailsAsked)
{
    EXPECT_TRUE(openShop()->ValidPayPalCIFields()) << "a new site asks for all of them";
    // Each row clears one element, and one is enough to fail. There are six required elements but
    // five mandatory ones: the country has to be asked for, yet it may be left empty, so
    // country_mandatory is missing here on purpose.
    const char *const clearing[][2] = {
        {"firstname_required", "0"},  {"lastname_required", "0"},    {"address_required", "0"},
        {"city_required", "0"},       {"postalcode_required", "0"},  {"country_required", "0"},
        {"firstname_mandatory", "0"}, {"lastname_mandatory", "0"},   {"address_mandatory", "0"},
        {"city_mandatory", "0"},      {"postalcode_mandatory", "0"},
    };
    for (const auto &c : clearing) {
        SCOPED_TRACE(c[0]);
        const QString element = QString::fromLatin1(c[0]);
        // The site is created inside the loop and destroyed at the end of each round, so the
        // settings of one row cannot reach the next. For the row city_required the order holds a
        // form with that element set to 0.
        auto site = openShop(QStringLiteral("<form><") + element + QStringLiteral(">") +
                             QString::fromLatin1(c[1]) + QStringLiteral("</") + element +
                             QStringLiteral("></form>"));
        EXPECT_FALSE(site->ValidPayPalCIFields());
    }
    // The buyer may leave the country empty; the other fields play no part.
    EXPECT_TRUE(openShop(QStringLiteral("<form><country_mandatory>0</country_mandatory>"
                                        "<company_required>0</company_required>"
                                        "<phone_mandatory>1</phone_mandatory></form>"))
                    ->ValidPayPalCIFields());
}

TEST_F(PaymentSiteTest, UploadCI_OfPayPalNeedsTheOrderFormDetails)
{
    const QString upload = Fields(Field(QStringLiteral("upload_ci"), QStringLiteral("1")));
    // The two modes differ in the case of their name alone, which shows that the extra condition
    // is tied to the exact spelling.
    const QString paypal = Mode(QStringLiteral("<name>PayPal</name>") + upload);
    const QString other = Mode(QStringLiteral("<name>paypal</name>") + upload);

    // PayPal's answer depends on the order form of the open site. Without a site it is false
    // although the field says 1.
    EXPECT_FALSE(TQxPayment(paypal).UploadCI()) << "no site open";
    EXPECT_TRUE(TQxPayment(other).UploadCI());

    auto site = openShop();
    EXPECT_TRUE(TQxPayment(paypal).UploadCI());
    // The old site is destroyed before the next one is opened. A plain assignment would open the
    // new site first, while the old one still exists.
    site.reset();
    site = openShop(QStringLiteral("<form><country_required>0</country_required></form>"));
    EXPECT_FALSE(TQxPayment(paypal).UploadCI());
    EXPECT_TRUE(TQxPayment(other).UploadCI()) << "only the mode named exactly PayPal";
}

TEST_F(PaymentSiteTest, GetButtonImageFileExt_FindsTheImageOfThatPosition)
{
    auto site = openShop();
    QDir().mkpath(site->FDirPayments);
    // The extension is in capitals on disk but is expected in lower case, with its dot.
    WriteBytes(site->FDirPayments + QStringLiteral("payment-3-btn.PNG"), "png");
    // Position 31 begins with the digit of position 3. Searching for 3 must not find this file, so
    // the whole number has to match.
    WriteBytes(site->FDirPayments + QStringLiteral("payment-31-btn.gif"), "gif");
    TQxPayment pm(Mode(QString()));
    EXPECT_EQ(pm.GetButtonImageFileExt(3), QStringLiteral(".png"));
    EXPECT_EQ(pm.GetButtonImageFileExt(31), QStringLiteral(".gif"));
    EXPECT_EQ(pm.GetButtonImageFileExt(1), QString());
    // A negative position, such as that of a mode not yet in the list, gives an empty text like a
    // missing image.
    EXPECT_EQ(pm.GetButtonImageFileExt(-1), QString());
}

TEST_F(PaymentSiteTest, ElementCopy_LeavesTheSiteDocumentAlone)
{
    auto site = openShop();
    // The shop opened here has no payments element, so the second argument asks FindTag to create
    // the path. Without it there would be nothing to add the child to.
    TXMLTag *element = site->FXMLData->FindTag(QStringLiteral("site.shopcart.payments"), true)
                           ->AddChild(QStringLiteral("payment"));
    ASSERT_TRUE(element->ParseXML(
        Mode(QStringLiteral("<name>cash</name><zones>A:1</zones>") +
             Fields(Field(QStringLiteral("payment_icon"), QStringLiteral("i.png"))))));
    ASSERT_NE(element, nullptr);
    TQxPayment pm(element);
    // A mode made from an element belongs to no file, so its name is empty and it could not be
    // saved without a path.
    EXPECT_EQ(pm.FFilename, QString());
    EXPECT_EQ(pm.GetInternalName(), QStringLiteral("cash"));
    EXPECT_EQ(pm.IconFilename(), QStringLiteral("i.png"));
    pm.SetZones(QStringLiteral("B:2"));
    pm.SetIconFilename(QStringLiteral("j.png"));
    // The object works on its own copy. Changes do not reach the site until someone writes them
    // back to the element.
    EXPECT_EQ(element->ReadString(QStringLiteral("zones")), QStringLiteral("A:1"));
    EXPECT_EQ(TQxPayment(element).IconFilename(), QStringLiteral("i.png"));
    // The cast picks the constructor that takes an element. A null element gives the same defaults
    // as an empty mode.
    EXPECT_EQ(TQxPayment(static_cast<const TXMLTag *>(nullptr)).GetType(),
              QStringLiteral("offline"));
}

// The row of the cart's payment list

TEST_F(PaymentSiteTest, CartRow_HasTheIdentifierAndEightTexts)
{
    auto site = openShop();
    // The description contains a comma and a space, the same characters that separate the elements
    // of the row, so it also shows that the text stays whole inside its quotes.
    TQxPayment pm(
        Mode(QStringLiteral("<type>online</type><callback>sc_x</callback>"
                            "<zones>FR:5</zones>"
                            "<user_script><script_code>go()</script_code>"
                            "</user_script>") +
             Fields(Field(QStringLiteral("payment_desc"), QStringLiteral("Pay now, please"),
                          QStringLiteral(" localized=\"yes\"")) +
                    Field(QStringLiteral("payment_instr"), QStringLiteral("Send")) +
                    Field(QStringLiteral("payment_icon"), QStringLiteral("icon.pm.x.png")))));
    // After the identifier come the description, the zones, a text that is empty here, the
    // callback, another empty one, the icon, the instructions and the user script. The cart script
    // finds them by position, so this order must not change.
    EXPECT_EQ(pm.GetPayment_SC_PAYMODE(7),
              QStringLiteral("[ 'p0007', \"Pay now, please\", \"FR:5\", \"\", \"sc_x\", \"\", "
                             "\"icon.pm.x.png\", \"Send\", \"\" ]"));
    // The number is filled up to four digits but not cut, so 7 becomes p0007 and 12345 keeps all
    // five.
    EXPECT_TRUE(pm.GetPayment_SC_PAYMODE(12345).startsWith(QStringLiteral("[ 'p12345', ")));
    EXPECT_TRUE(pm.GetPayment_SC_PAYMODE(0).startsWith(QStringLiteral("[ 'p0000', ")));
}

TEST_F(PaymentSiteTest, CartRow_CarriesUserScriptOnlyForTheScriptType)
{
    auto site = openShop();
    const QString code = QStringLiteral("<user_script><script_code>f(&quot;a&quot;);{CRLF}g();"
                                        "</script_code></user_script>");
    TQxPayment script(Mode(QStringLiteral("<type>script</type>") + code));
    // The placeholder for a line break becomes an escaped carriage return and line feed, and the
    // quotes are escaped, so the code stays a single string on one line.
    EXPECT_TRUE(
        script.GetPayment_SC_PAYMODE(1).endsWith(QStringLiteral(", \"f(\\\"a\\\");\\r\\ng();\" ]")))
        << script.GetPayment_SC_PAYMODE(1).toStdString();
    // The same code is stored in this mode, but its type is online, so the last element of the row
    // is empty.
    TQxPayment online(Mode(QStringLiteral("<type>online</type>") + code));
    EXPECT_TRUE(online.GetPayment_SC_PAYMODE(1).endsWith(QStringLiteral(", \"\" ]")));
}

TEST_F(PaymentSiteTest, CartRow_UndoesDoublyEncodedEntities)
{
    auto site = openShop();
    TQxPayment pm(Mode(QStringLiteral("<type>script</type><user_script><script_code>"
                                      "it&amp;#38;#39;s&amp;#38;#160;&amp;#38;#34;q&amp;#38;#34;"
                                      "&amp;#60;br&amp;#62;"
                                      "</script_code></user_script>")));
    // Confirms the starting point: reading the XML removed one layer of encoding and left one
    // behind. The row has to undo the rest in two steps, for example from &#38;#39; to &#39; and
    // then to an apostrophe.
    ASSERT_EQ(pm.UserScriptCode(), QStringLiteral("it&#38;#39;s&#38;#160;&#38;#34;q&#38;#34;"
                                                  "&#60;br&#62;"));
    // "<" is written as an escape so that no text can close the page's script element.
    EXPECT_TRUE(
        pm.GetPayment_SC_PAYMODE(0).endsWith(QStringLiteral(", \"it's\\\"q\\\"\\u003Cbr>\" ]")))
        << pm.GetPayment_SC_PAYMODE(0).toStdString();
}

TEST_F(PaymentSiteTest, CartRow_IconPrefersTheSvgOfTheTemplatesFolder)
{
    // The data folder is moved into the temporary folder before the templates folder is asked for,
    // so the icons found are the ones this test writes.
    main.dataDir = filePath(QStringLiteral("data/"));
    QDir().mkpath(ShopTemplatesFolder());
    WriteBytes(ShopTemplatesFolder() + QStringLiteral("icon.pm.a.svg"), "<svg/>");
    const auto iconOf = [](const QString &icon) {
        TQxPayment pm(Mode(Fields(Field(QStringLiteral("payment_icon"), icon))));
        // Splitting at comma and space puts the identifier at 0 and the icon at 6. This works
        // because the other texts of these modes are empty; a description with a comma and a space
        // would shift the positions.
        return pm.GetPayment_SC_PAYMODE(0).split(QStringLiteral(", ")).value(6);
    };
    EXPECT_EQ(iconOf(QStringLiteral("icon.pm.a.png")), QStringLiteral("\"icon.pm.a.svg\""));
    // There is no SVG of this name, so the stored PNG name is kept.
    EXPECT_EQ(iconOf(QStringLiteral("icon.pm.b.png")), QStringLiteral("\"icon.pm.b.png\""));
    EXPECT_EQ(iconOf(QString()), QStringLiteral("\"\""));
}

TEST_F(PaymentSiteTest, CartRow_HostileTextsStayInsideTheirStrings)
{
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        GTEST_SKIP() << "node is not installed";
    // Brings together what could end a string or a script early: both quotes, backticks with a
    // placeholder, backslashes, a closing script tag, a comment start and single line breaks,
    // among them the Unicode line separator.
    const QString hostile = QStringLiteral("a \"q\" ' ${alert(1)} `t` back\\slash\\\" "
                                           "</script><script>alert(2)</script> <!-- "
                                           "one\ntwo\rthree\u2028four\r\nfive");
    // Written straight into the document text, so that the lone line breaks stay as they are.
    const QString v = TXMLTag::EncodeXMLEntities(hostile);
    const QString loc = QStringLiteral(" localized=\"yes\"");
    auto site = openShop();
    TQxPayment pm(Mode(QStringLiteral("<type>script</type><callback>") + v +
                       QStringLiteral("</callback><zones>") + v +
                       QStringLiteral("</zones><user_script><script_code>") + v +
                       QStringLiteral("</script_code></user_script>") +
                       Fields(Field(QStringLiteral("payment_desc"), v, loc) +
                              Field(QStringLiteral("payment_instr"), v, loc) +
                              Field(QStringLiteral("payment_icon"), v))));
    // Makes sure that the single line feed survived the reading of the XML. Had it been changed
    // there, the check for raw line breaks in the row would prove nothing.
    ASSERT_TRUE(pm.Zones().contains(QStringLiteral("one\ntwo")));

    const QString row = pm.GetPayment_SC_PAYMODE(4);
    EXPECT_FALSE(row.contains(QStringLiteral("</script"), Qt::CaseInsensitive));
    // A raw line feed inside a quoted JavaScript string is a syntax error, so line breaks have to
    // appear as escapes.
    EXPECT_FALSE(row.contains(u'\n'));
    const QString json = EvaluateRow(dir(), row);
    ASSERT_FALSE(json.isEmpty()) << "the row does not run: " << row.toStdString();
    const QJsonArray items = QJsonDocument::fromJson(json.toUtf8()).array();
    // One element means that no text ended its string and continued as further code or values. The
    // size of nine checks the same within the row.
    ASSERT_EQ(items.size(), 1);
    const QJsonArray item = items[0].toArray();
    ASSERT_EQ(item.size(), 9);
    EXPECT_EQ(item[0].toString(), QStringLiteral("p0004"));
    // The values evaluated by JavaScript are compared with the getters. This shows that the
    // escaping loses nothing, beyond the fact that the row runs.
    EXPECT_EQ(item[2].toString(), pm.Zones());
    EXPECT_EQ(item[4].toString(), pm.GetJSCallbackFunction());
    EXPECT_EQ(item[6].toString(), pm.IconFilename());
    EXPECT_EQ(item[8].toString(), pm.UserScriptCode()) << "user script, its lines kept";
    // The texts shown to buyers are HTML made from the stored text, whole in their strings.
    for (int i : {1, 7}) {
        EXPECT_TRUE(item[i].isString());
        EXPECT_FALSE(item[i].toString().isEmpty());
    }
}

// The presets shipped in the program's shop templates folder

namespace {

struct PresetCase
{
    // The file name without language and extension. It also gives the icon name: pm.cash leads to
    // icon.pm.cash.png.
    const char *base;
    const char *name;
    const char *type;
    const char *callback;
    // "filename=value" of each script file, in order.
    QStringList scripts;
    // Names that must be present. The preset may have others, unlike the scripts, which are
    // compared as a complete list.
    QStringList varNames;
};

// The list is built at the first call and then kept, so the reference stays valid for the rest of
// the run.
const QList<PresetCase> &Presets()
{
    static const QList<PresetCase> presets = {
        {"pm.paypal",
         "PayPal",
         "online",
         "sc_paypal",
         {QStringLiteral("client:pm.paypal.js="),
          QStringLiteral("cgi2:pm.paypal.ipn.php=pm.paypal.ipn.php")},
         {QStringLiteral("PW_PAYPAL_MERCHANT_ID"), QStringLiteral("PW_PAYPAL_CLIENT_SECRET"),
          QStringLiteral("PW_PAYPAL_SANDBOX"), QStringLiteral("PW_PAYPAL_UPLOAD_CI"),
          QStringLiteral("PW_PAYPAL_CURRENCY"), QStringLiteral("PW_PAYPAL_RETURN_URL"),
          QStringLiteral("PW_PAYPAL_BTN_PILL"), QStringLiteral("PW_PAYPAL_BTN_COLOR"),
          QStringLiteral("PW_PAYPAL_BUTTON_TEXT")}},
        {"pm.check",
         "check",
         "offline",
         "sc_check",
         {QStringLiteral("client:pm.check.js=")},
         {QStringLiteral("PW_CHECK_PAYABLE_TO"), QStringLiteral("PW_CHECK_TITLE"),
          QStringLiteral("PW_CHECK_INSTR")}},
        {"pm.wiretransfer",
         "wiretransfer",
         "offline",
         "sc_wiretransfer",
         {QStringLiteral("client:pm.wiretransfer.js=")},
         {QStringLiteral("PW_WIRE_IBAN"), QStringLiteral("PW_WIRE_BIC"),
          QStringLiteral("PW_WIRE_TITLE"), QStringLiteral("PW_WIRE_INSTR")}},
        {"pm.cash",
         "cash",
         "offline",
         "sc_cash",
         {QStringLiteral("client:pm.cash.js=")},
         {QStringLiteral("PW_CASH_TITLE"), QStringLiteral("PW_CASH_INSTR")}},
        {"pm.custpayscript", "custpayscript", "script", "sc_custpayscript", {}, {}},
    };
    return presets;
}

} // namespace

TEST(PaymentPresets, EveryPresetReadsWithItsFieldsAndScripts)
{
    for (const PresetCase &p : Presets()) {
        for (const char *language : {"en", "fr"}) {
            // With the base pm.cash and the language en this gives the file pm.cash-en.xml. Both
            // languages of a preset are held to the same name, type, callback and scripts, because
            // the cart code relies on those and not on the translated texts.
            const QString file = SourceShopTemplates() + QString::fromLatin1(p.base) +
                                 QStringLiteral("-") + QString::fromLatin1(language) +
                                 QStringLiteral(".xml");
            SCOPED_TRACE(file.toStdString());
            // A path to a missing file would give an empty mode and a row of confusing failures,
            // so the test stops here instead.
            ASSERT_TRUE(QFileInfo(file).isFile());
            TQxPayment pm(file);
            EXPECT_EQ(pm.GetInternalName(), QString::fromLatin1(p.name));
            EXPECT_EQ(pm.GetType(), QString::fromLatin1(p.type));
            EXPECT_EQ(pm.GetJSCallbackFunction(), QString::fromLatin1(p.callback));
            EXPECT_TRUE(pm.Enabled());
            EXPECT_FALSE(pm.Presentation().isEmpty());
            EXPECT_FALSE(pm.GetFieldInfo(QStringLiteral("payment_title"),
                                         TQxPaymentFieldInfo::PAYMENT_FIELD_VALUE)
                             .isEmpty());

            // The texts shown to buyers follow the site's languages.
            for (const char *text :
                 {"payment_title", "payment_desc", "payment_instr", "email_instr"}) {
                const TXMLTag *field = pm.GetField(QString::fromLatin1(text));
                ASSERT_NE(field, nullptr) << text;
                // Without this attribute a text would have a single version, and
                // GetLocalizedFields would pass it over.
                EXPECT_EQ(field->GetAttr(QStringLiteral("localized")), QStringLiteral("yes"))
                    << text;
            }

            const QString icon = QStringLiteral("icon.") + QString::fromLatin1(p.base);
            EXPECT_EQ(pm.IconFilename(), icon + QStringLiteral(".png"));
            // The preset stores the PNG name, but the cart row prefers an SVG of the same name in
            // this folder, so that file has to be shipped too.
            EXPECT_TRUE(QFileInfo(SourceShopTemplates() + icon + QStringLiteral(".svg")).isFile());

            QStringList scripts;
            for (const TXMLTag *script : pm.Fscripts)
                scripts << script->GetAttr(QStringLiteral("name")) + u':' +
                               script->ReadString(QStringLiteral("filename")) + u'=' +
                               script->ReadString(QStringLiteral("value"));
            // Names, file names, values and their order must all match, so an added or moved
            // script has to be entered in the table as well.
            EXPECT_EQ(scripts, p.scripts);

            // Script values are written on one line; each name is a constant of its own.
            QStringList varNames;
            for (const TXMLTag *field : pm.Ffields) {
                const QString varName = field->ReadString(QStringLiteral("var_name"));
                // Fields without a variable name do not become constants of a script and are left
                // out of the two checks below.
                if (varName.isEmpty())
                    continue;
                // Two fields with the same name would define one constant twice, and one of the
                // values would be lost.
                EXPECT_FALSE(varNames.contains(varName)) << varName.toStdString();
                varNames << varName;
                EXPECT_FALSE(field->ReadString(QStringLiteral("value")).contains(u'\n'))
                    << varName.toStdString();
            }
            for (const QString &expected : p.varNames)
                EXPECT_TRUE(varNames.contains(expected)) << expected.toStdString();
        }
    }
}

TEST(PaymentPresets, PayPalPreset_HasTheFieldsItsScriptsRead)
{
    TQxPayment pm(SourceShopTemplates() + QStringLiteral("pm.paypal-en.xml"));
    // Leaves out the default argument of GetFieldInfo, so a missing part cannot pass as a value
    // chosen by the test.
    const auto part = [&](const char *field, TQxPaymentFieldInfo info) {
        return pm.GetFieldInfo(QString::fromLatin1(field), info);
    };
    using Info = TQxPaymentFieldInfo;
    EXPECT_EQ(part("merchant_1", Info::PAYMENT_FIELD_VARNAME),
              QStringLiteral("PW_PAYPAL_MERCHANT_ID"));
    EXPECT_EQ(pm.GetField(QStringLiteral("merchant_1"))->GetAttr(QStringLiteral("required")),
              QStringLiteral("yes"));
    EXPECT_TRUE(part("merchant_2", Info::PAYMENT_FIELD_VARNAME).contains(u"_SECRET"));
    EXPECT_EQ(part("testmode", Info::PAYMENT_FIELD_TYPE), QStringLiteral("checkbox[0|1]"));
    EXPECT_EQ(part("upload_ci", Info::PAYMENT_FIELD_TYPE), QStringLiteral("checkbox[0|1]"));
    EXPECT_EQ(part("currency", Info::PAYMENT_FIELD_VARNAME), QStringLiteral("PW_PAYPAL_CURRENCY"));
    // The preset has a list of its own, so this is the full choice and not the fallback to the
    // single current currency.
    EXPECT_EQ(pm.GetCurrencyList(), QStringLiteral("USD|EUR|GBP|CAD|AUD|JPY|CHF"));
    // Just the beginning of the type is compared, so the options behind it may change without
    // breaking this test.
    EXPECT_TRUE(part("url_1", Info::PAYMENT_FIELD_TYPE).contains(u"url[topic"));
    EXPECT_TRUE(pm.UploadSC());
    EXPECT_FALSE(pm.PayPalBtnPill());
    EXPECT_EQ(pm.PayPalBtnColor(), QStringLiteral("gold"));
    // This follows from the cgi2 script pm.paypal.ipn.php, which is in use and ends in .php.
    EXPECT_TRUE(pm.UsePHP());
    ASSERT_NE(pm.GetScript(QStringLiteral("cgi2")), nullptr);
    // The French file differs in more than its texts: its currency is preset to EUR.
    EXPECT_EQ(TQxPayment(SourceShopTemplates() + QStringLiteral("pm.paypal-fr.xml"))
                  .GetFieldInfo(QStringLiteral("currency"), Info::PAYMENT_FIELD_VALUE),
              QStringLiteral("EUR"));
}

} // namespace uqxPayment_test
