#include "model/uqxPayment.h"

#include "generator/uqxGenerator.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/sNKZipUnzip.h"
#include "locale/uqxLocale.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/NodeScript.h"
#include "support/PhpServer.h"
#include "support/SiteFixture.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <optional>
#include <stdexcept>

namespace uqxPaymentScripts_test {

namespace {

const QByteArray BOM("\xEF\xBB\xBF");
const QString UniqueID = QStringLiteral("0123456789abcdef0123456789abcdef");
// The salt of that unique id is "6a153530"; the scrambling key is its MD5.
const QString ScrambleKey = QStringLiteral("fe37bc5d9db40301b0a70e7f7d6451cd");
const QString PrivateKey =
    QStringLiteral("-----BEGIN PRIVATE KEY-----\r\nMIIBVQIBADANBgkq\r\n-----END PRIVATE KEY-----");
const QString PublicKey =
    QStringLiteral("-----BEGIN PUBLIC KEY-----\r\nMFwwDQYJKoZIhvcN\r\n-----END PUBLIC KEY-----");
const QString PHPTemplate =
    QStringLiteral("<?php\r\n// head\r\ndefine( \"ZANVO_DATA\", \"0\" );\r\n// tail");
const QString JSTemplate = QStringLiteral("function sc_test(divid){return divid;}");
// A value that would run code, end a string or a script wherever it was not kept in a literal.
const QString Hostile = QStringLiteral("q\"d'a\\b\\'c${system('x')}{$y}</script><!-- '; "
                                       "system('x'); ' ?> \r\nline2 \u00e9 \u4e2d \\");

// A "field" element; an empty var_name or value leaves that child out.
QString Field(const QString &name, const QString &varName, const QString &value,
              const QString &kind = QStringLiteral("edit"), const QString &more = QString())
{
    QString xml = QStringLiteral("<field name=\"%1\"%2>").arg(name, more);
    if (!varName.isEmpty())
        xml += QStringLiteral("<var_name>%1</var_name>").arg(XmlText(varName));
    xml += QStringLiteral("<var_type>%1</var_type>").arg(kind);
    if (!value.isNull())
        xml += QStringLiteral("<value>%1</value>").arg(XmlText(value));
    return xml + QStringLiteral("</field>");
}

// A "scriptfile" element; a null value leaves the "value" child out.
QString Script(const QString &fileName, const QString &value = QString(),
               const QString &name = QStringLiteral("js"))
{
    QString xml = QStringLiteral("<scriptfile name=\"%1\"><filename>%2</filename>")
                      .arg(name, XmlText(fileName));
    if (!value.isNull())
        xml += QStringLiteral("<value>%1</value>").arg(XmlText(value));
    return xml + QStringLiteral("</scriptfile>");
}

// A "scriptfile" element with an empty "value" child.
QString ScriptWithEmptyValue(const QString &fileName)
{
    return QStringLiteral("<scriptfile name=\"js\"><filename>%1</filename><value></value>"
                          "</scriptfile>")
        .arg(fileName);
}

QString Mode(const QString &fields, const QString &scripts,
             const QString &callback = QStringLiteral("sc_test"), const QString &more = QString())
{
    return QStringLiteral("<payment><name>Test</name><type>online</type><callback>%1</callback>"
                          "<timeoffset>-5</timeoffset><useservertime>0</useservertime>%2"
                          "<fields>%3</fields><scriptfiles>%4</scriptfiles></payment>")
        .arg(callback, more, fields, scripts);
}

QString Topic(const QString &uid)
{
    return QStringLiteral("<topic uid=\"%1\" type=\"page\"><general><name>%1</name></general>"
                          "<data><items><item uid=\"item-%1\"/></items></data></topic>")
        .arg(uid);
}

QString PhpLine(const QString &name, const QString &value)
{
    return QStringLiteral("define( \"%1\", %2 );\r\n").arg(name, value);
}

QString JsLine(const QString &name, const QString &value)
{
    return QStringLiteral("%1 = %2;\r\n").arg(name, value);
}

QString Text(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

// Runs a program; false when it is not installed. Output is standard output, errors both.
bool RunProgram(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
                int *exitCode = nullptr, QByteArray *errors = nullptr)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    if (output)
        *output = process.readAllStandardOutput();
    if (errors)
        *errors = process.readAllStandardError();
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return true;
}

// "php -l" on a server script, "node --check" on a client script, when the program is there.
void ExpectParses(const QString &file)
{
    SCOPED_TRACE(file.toStdString());
    int code = -1;
    QByteArray output;
    QByteArray errors;
    if (file.endsWith(QLatin1String(".php"))) {
        if (RunProgram(QStringLiteral("php"), {QStringLiteral("-l"), file}, &output, &code,
                       &errors)) {
            EXPECT_EQ(code, 0) << output.toStdString() << errors.toStdString();
        }
    } else if (file.endsWith(QLatin1String(".js"))) {
        if (RunProgram(QStringLiteral("node"), {QStringLiteral("--check"), file}, &output, &code,
                       &errors)) {
            EXPECT_EQ(code, 0) << errors.toStdString();
        }
    }
}

bool HavePHP()
{
    return !QStandardPaths::findExecutable(QStringLiteral("php")).isEmpty();
}

} // namespace

class PaymentScriptsTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        main.dataDir = filePath(QStringLiteral("data/"));
        QDir().mkpath(templates());
        site = openSite(QStringLiteral("<general><lcid>1033</lcid><uniqueid>") + UniqueID +
                        QStringLiteral("</uniqueid></general><host><remote_site>"
                                       "www.example.com</remote_site></host><topics>") +
                        Topic(QStringLiteral("t1")) + Topic(QStringLiteral("t2")) +
                        QStringLiteral("</topics>"));
        site->FDirOutput = out();
        QDir().mkpath(out() + QStringLiteral("_qxsc"));
        QDir().mkpath(out() + QStringLiteral("_iserv/qxsc"));
        setMode(QStringLiteral("publish"));
        writeTemplate(QStringLiteral("pm.test.ipn.php"), PHPTemplate);
        writeTemplate(QStringLiteral("pm.test.js"), JSTemplate);
    }

    // The payment modes write their scripts in the generation under way: one in mode from here
    // on.
    void setMode(const QString &mode)
    {
        gen.reset();
        gen.emplace(*site, mode);
    }
    // The generation goes on in German, from now on a sub-language of the site.
    void generateInGerman()
    {
        site->FXMLData->WriteBool(QStringLiteral("site.multilingual.enabled"), true);
        site->FXMLData->FindTag(QStringLiteral("site.multilingual.languages.de"), true);
        gen->SetLanguage(QStringLiteral("de"));
    }

    QString templates() const { return main.dataDir + QStringLiteral("templates/shopcart/"); }
    QString out() const { return filePath(QStringLiteral("out/")); }
    QString shop(const QString &name) const { return out() + QStringLiteral("_qxsc/") + name; }
    QString server(const QString &name) const
    {
        return out() + QStringLiteral("_iserv/qxsc/") + name;
    }
    void writeTemplate(const QString &name, const QString &text)
    {
        WriteBytes(templates() + name, text.toUtf8());
    }
    void setPKCrypt(const QString &value)
    {
        main.Settings().WriteString(QStringLiteral("General"), QStringLiteral("PKCrypt"), value);
    }
    void installKeyPair()
    {
        WriteBytes(site->FDirData + QStringLiteral("private_key.pem"), PrivateKey.toUtf8());
        WriteBytes(site->FDirData + QStringLiteral("public_key.pem"), PublicKey.toUtf8());
    }
    // The program's server template in place of the test's, for its function that restores
    // scrambled values.
    void useShippedServerTemplate()
    {
        WriteBytes(templates() + QStringLiteral("pm.test.ipn.php"),
                   ReadBytes(TestSourceDir() +
                             QStringLiteral("/../data/templates/shopcart/pm.paypal.ipn.php")));
    }
    // Builds the mode from its text and writes its scripts.
    void generate(const QString &modeXml)
    {
        TQxPayment mode(modeXml);
        mode.GeneratePaymentScripts();
    }
    // The names of every file below the output folder.
    QStringList written() const
    {
        QStringList files;
        QDirIterator it(out(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next().mid(out().size());
        files.sort();
        return files;
    }
    // "php -l" on every generated server script and "node --check" on every client script.
    void expectScriptsParse() const
    {
        QDirIterator it(out(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            SCOPED_TRACE(file.toStdString());
            ExpectParses(file);
        }
    }
    // The PHP constants of those names after the script was included, the scrambling key given
    // as a constant (key not empty) or left to the shared i-Services file.
    QJsonObject phpConstants(const QString &script, const QStringList &names,
                             const QString &key = ScrambleKey) const
    {
        const QString runner = filePath(QStringLiteral("runner.php"));
        WriteBytes(runner, "<?php\n"
                           "if ($argv[2] !== '') define('ZANVO_SC_KEY', $argv[2]);\n"
                           "ob_start();\n"
                           "include $argv[1];\n"
                           "ob_end_clean();\n"
                           "$out = array();\n"
                           "foreach (array_slice($argv, 3) as $name) {\n"
                           "    $out[$name] = defined($name) ? constant($name) : null;\n"
                           "}\n"
                           "echo json_encode($out);\n");
        QByteArray output;
        QByteArray errors;
        int code = -1;
        RunProgram(QStringLiteral("php"), QStringList{runner, script, key} + names, &output, &code,
                   &errors);
        EXPECT_EQ(code, 0) << errors.toStdString();
        return QJsonDocument::fromJson(output).object();
    }
    // The script variables of those names after the script ran in an empty context.
    QJsonObject jsVariables(const QString &script, const QStringList &names) const
    {
        const QString runner = filePath(QStringLiteral("runner.js"));
        WriteBytes(runner, "const fs = require('fs'), vm = require('vm');\n"
                           "const ctx = {}; ctx.window = ctx; vm.createContext(ctx);\n"
                           "vm.runInContext(fs.readFileSync(process.argv[2], 'utf8'), ctx);\n"
                           "const out = {};\n"
                           "for (const n of process.argv.slice(3)) out[n] = ctx[n];\n"
                           "process.stdout.write(JSON.stringify(out));\n");
        QByteArray output;
        QByteArray errors;
        int code = -1;
        RunProgram(QStringLiteral("node"), QStringList{runner, script} + names, &output, &code,
                   &errors);
        EXPECT_EQ(code, 0) << errors.toStdString();
        return QJsonDocument::fromJson(output).object();
    }

    std::unique_ptr<TQxSite> site;
    std::optional<TQxGenerator> gen;
};

// Publish with encryption on

TEST_F(PaymentScriptsTest, Publish_WritesConstantsVariablesIconAndButtonImage)
{
    installKeyPair();
    WriteBytes(templates() + QStringLiteral("icon.pm.test.png"), "png");
    WriteBytes(templates() + QStringLiteral("icon.pm.test.svg"), "svg");
    QDir().mkpath(site->FDirPayments);
    WriteBytes(site->FDirPayments + QStringLiteral("payment-0-btn.png"), "button");
    const QString fields =
        Field(QStringLiteral("payment_icon"), QString(), QStringLiteral("icon.pm.test.png")) +
        Field(QStringLiteral("button_image"), QString(), QStringLiteral("payment-0-btn.png")) +
        Field(QStringLiteral("merchant_1"), QStringLiteral("PW_PAYPAL_MERCHANT_ID"),
              QStringLiteral("shop@example.com")) +
        Field(QStringLiteral("merchant_2"), QStringLiteral("PW_TEST_SECRET"),
              QStringLiteral("s3cret")) +
        Field(QStringLiteral("testmode"), QStringLiteral("PW_TEST_MODE"), QStringLiteral("1"),
              QStringLiteral("checkbox[0|1]")) +
        Field(QStringLiteral("odd"), QStringLiteral("PW_TEST_FLAG"), QStringLiteral("yes"),
              QStringLiteral("checkbox[0|1]")) +
        Field(QStringLiteral("currency"), QStringLiteral("PW_TEST_CURRENCY"), QStringLiteral("EUR"),
              QStringLiteral("combobox"), QString())
            .replace(QStringLiteral("</field>"),
                     QStringLiteral("<var_list>EUR|USD</var_list></field>")) +
        Field(QStringLiteral("url_1"), QStringLiteral("PW_TEST_URL_OK"), QStringLiteral("t2"),
              QStringLiteral("url[topic]")) +
        Field(QStringLiteral("url_2"), QStringLiteral("PW_TEST_URL_CANCEL"), QStringLiteral("nope"),
              QStringLiteral("url[topic]")) +
        Field(QStringLiteral("currency"), QString(), QStringLiteral("USD")) +
        Field(QStringLiteral("empty"), QStringLiteral("PW_TEST_EMPTY"), QString());
    const QString scripts = Script(QStringLiteral("pm.test.ipn.php"),
                                   QStringLiteral("test_ipn.php"), QStringLiteral("cgi2")) +
                            Script(QStringLiteral("pm.test.js"));
    generate(Mode(fields, scripts));

    EXPECT_EQ(written(), QStringList({QStringLiteral("_iserv/qxsc/test_ipn.php"),
                                      QStringLiteral("_qxsc/icon.pm.test.svg"),
                                      QStringLiteral("_qxsc/payment-0-btn.png"),
                                      QStringLiteral("_qxsc/pm.test.js")}));
    EXPECT_EQ(ReadBytes(shop(QStringLiteral("payment-0-btn.png"))), QByteArray("button"));
    EXPECT_EQ(ReadBytes(shop(QStringLiteral("icon.pm.test.svg"))), QByteArray("svg"));

    const QString page = QStringLiteral("http://www.example.com/") +
                         site->GetPageFN(site->GetTopicFromUID(QStringLiteral("t2")));
    const QString ipn = QStringLiteral("http://www.example.com/_iserv/qxsc/test_ipn.php");
    const QString constants =
        PhpLine(QStringLiteral("WEBMASTER_LANG"), EncodePHPLiteral(GetUILanguage())) +
        PhpLine(QStringLiteral("PAYMENT_TIME_SERVER"), QStringLiteral("-5")) +
        PhpLine(QStringLiteral("PAYMENT_TIME_OFFSET"), QStringLiteral("0")) +
        PhpLine(QStringLiteral("ENCRYPT_KEY"), QStringLiteral("true")) +
        PhpLine(QStringLiteral("PW_PRIVATE_KEY"),
                u'\'' + XorToHex(PrivateKey, ScrambleKey) + u'\'') +
        PhpLine(QStringLiteral("PW_PAYPAL_MERCHANT_ID"), QStringLiteral("'shop@example.com'")) +
        PhpLine(QStringLiteral("PW_TEST_SECRET"),
                QStringLiteral("xor_hexstring('") +
                    XorToHex(QStringLiteral("s3cret"), ScrambleKey) + QStringLiteral("')")) +
        PhpLine(QStringLiteral("PW_TEST_MODE"), QStringLiteral("1")) +
        PhpLine(QStringLiteral("PW_TEST_FLAG"), QStringLiteral("'yes'")) +
        PhpLine(QStringLiteral("PW_TEST_CURRENCY"), QStringLiteral("'EUR'")) +
        PhpLine(QStringLiteral("PW_TEST_CURRENCY_LIST"), QStringLiteral("'EUR|USD'")) +
        PhpLine(QStringLiteral("PW_TEST_URL_OK"), u'\'' + page + u'\'') +
        PhpLine(QStringLiteral("PW_TEST_URL_CANCEL"), QStringLiteral("''")) +
        PhpLine(QStringLiteral("PW_TEST_EMPTY"), QStringLiteral("''")) +
        PhpLine(QStringLiteral("SC_TEST_IPN_URL"), u'\'' + ipn + u'\'');
    EXPECT_EQ(ReadBytes(server(QStringLiteral("test_ipn.php"))),
              (QStringLiteral("<?php\r\n// head\r\n") + constants + QStringLiteral("\r\n// tail"))
                  .toUtf8());

    const QString variables =
        JsLine(QStringLiteral("PW_PUBLIC_KEY"), EncodeJSONString(PublicKey)) +
        JsLine(QStringLiteral("PW_PAYPAL_MERCHANT_ID"), QStringLiteral("\"shop@example.com\"")) +
        JsLine(QStringLiteral("PW_TEST_MODE"), QStringLiteral("1")) +
        JsLine(QStringLiteral("PW_TEST_FLAG"), QStringLiteral("\"yes\"")) +
        JsLine(QStringLiteral("PW_TEST_CURRENCY"), QStringLiteral("\"EUR\"")) +
        JsLine(QStringLiteral("PW_TEST_CURRENCY_LIST"), QStringLiteral("\"EUR|USD\"")) +
        JsLine(QStringLiteral("PW_TEST_URL_OK"), u'"' + page + u'"') +
        JsLine(QStringLiteral("PW_TEST_URL_CANCEL"), QStringLiteral("\"\"")) +
        JsLine(QStringLiteral("PW_TEST_EMPTY"), QStringLiteral("\"\"")) +
        JsLine(QStringLiteral("SC_TEST_IPN_URL"), u'"' + ipn + u'"');
    EXPECT_EQ(ReadBytes(shop(QStringLiteral("pm.test.js"))), (variables + JSTemplate).toUtf8());
    expectScriptsParse();
}

TEST_F(PaymentScriptsTest, EncryptionSwitch_OnlyATrimmedOneScramblesSecrets)
{
    installKeyPair();
    const QString mode = Mode(
        Field(QStringLiteral("m"), QStringLiteral("PW_PAYPAL_MERCHANT_ID"), QStringLiteral("id")) +
            Field(QStringLiteral("k"), QStringLiteral("PW_X_MERCHANT_KEY"), QStringLiteral("k1")),
        Script(QStringLiteral("pm.test.ipn.php"), QStringLiteral("x.php")) +
            Script(QStringLiteral("pm.test.js")));
    const QString scrambled =
        PhpLine(QStringLiteral("PW_X_MERCHANT_KEY"),
                QStringLiteral("xor_hexstring('") + XorToHex(QStringLiteral("k1"), ScrambleKey) +
                    QStringLiteral("')"));
    const QString clear = PhpLine(QStringLiteral("PW_X_MERCHANT_KEY"), QStringLiteral("'k1'"));
    struct Case
    {
        const char *setting; // null: not in the settings file
        bool on;
    };
    for (const Case &c : {Case{nullptr, true}, Case{" 1 ", true}, Case{"1", true}, Case{"0", false},
                          Case{"true", false}, Case{"", false}}) {
        SCOPED_TRACE(c.setting ? c.setting : "<absent>");
        if (c.setting)
            setPKCrypt(QString::fromLatin1(c.setting));
        generate(mode);
        const QString php = Text(ReadBytes(server(QStringLiteral("x.php"))));
        EXPECT_EQ(php.contains(scrambled), c.on);
        EXPECT_EQ(php.contains(clear), !c.on);
        EXPECT_EQ(php.contains(PhpLine(QStringLiteral("ENCRYPT_KEY"), QStringLiteral("true"))),
                  c.on);
        EXPECT_EQ(
            php.contains(PhpLine(QStringLiteral("PW_PRIVATE_KEY"), EncodePHPLiteral(PrivateKey))),
            !c.on);
        // A secret never reaches the page's script, whatever the switch.
        const QString js = Text(ReadBytes(shop(QStringLiteral("pm.test.js"))));
        EXPECT_FALSE(js.contains(QLatin1String("MERCHANT_KEY")));
        EXPECT_FALSE(js.contains(QLatin1String("PRIVATE")));
        EXPECT_TRUE(
            js.contains(JsLine(QStringLiteral("PW_PUBLIC_KEY"), EncodeJSONString(PublicKey))));
    }
}

TEST_F(PaymentScriptsTest, ScrambledSecretsAndPrivateKey_AreRestoredByTheServerScript)
{
    if (!HavePHP())
        GTEST_SKIP() << "php is not installed";
    installKeyPair();
    const QString latin1 = QStringLiteral("caf\u00e9 cr\u00e8me");
    useShippedServerTemplate();
    generate(Mode(
        Field(QStringLiteral("m"), QStringLiteral("PW_PAYPAL_MERCHANT_ID"), QStringLiteral("id")) +
            Field(QStringLiteral("s"), QStringLiteral("PW_A_SECRET"), Hostile) +
            Field(QStringLiteral("l"), QStringLiteral("PW_B_PRIVATEKEY"), latin1),
        Script(QStringLiteral("pm.test.ipn.php"), QStringLiteral("x.php"))));
    const QString php = Text(ReadBytes(server(QStringLiteral("x.php"))));
    EXPECT_FALSE(php.contains(QLatin1String("s3cret")));
    EXPECT_FALSE(php.contains(QLatin1String("system")));
    EXPECT_FALSE(php.contains(QLatin1String("BEGIN PRIVATE KEY")));

    const QJsonObject constants =
        phpConstants(server(QStringLiteral("x.php")),
                     {QStringLiteral("PW_A_SECRET"), QStringLiteral("PW_B_PRIVATEKEY"),
                      QStringLiteral("PW_PRIVATE_KEY"), QStringLiteral("ENCRYPT_KEY")});
    EXPECT_EQ(constants.value(QStringLiteral("PW_A_SECRET")).toString(), Hostile);
    EXPECT_EQ(constants.value(QStringLiteral("PW_B_PRIVATEKEY")).toString(), latin1);
    EXPECT_EQ(constants.value(QStringLiteral("ENCRYPT_KEY")).toBool(), true);
    EXPECT_EQ(constants.value(QStringLiteral("PW_PRIVATE_KEY")).toString(),
              XorToHex(PrivateKey, ScrambleKey));
    expectScriptsParse();

    // On the host nothing defines the key: the script takes it from the configuration's counter
    // salt, which the shared file reads.
    WriteBytes(out() + QStringLiteral("_iserv/common/com.php"),
               ("<?php function znv_config($k) { return $k === 'ctr_salt' ? '" + site->CtrSalt() +
                "' : null; }\n")
                   .toUtf8());
    const QJsonObject onHost =
        phpConstants(server(QStringLiteral("x.php")), {QStringLiteral("PW_A_SECRET")}, QString());
    EXPECT_EQ(onHost.value(QStringLiteral("PW_A_SECRET")).toString(), Hostile);
}

// Hostile values

TEST_F(PaymentScriptsTest, HostileValues_StayInsideTheirLiterals)
{
    if (!HavePHP() || !HaveNode())
        GTEST_SKIP() << "php or node is not installed";
    installKeyPair();
    useShippedServerTemplate();
    for (const QString &setting : {QStringLiteral("0"), QStringLiteral("1")}) {
        SCOPED_TRACE(setting.toStdString());
        setPKCrypt(setting);
        TQxPayment mode(Mode(
            Field(QStringLiteral("a"), QStringLiteral("PW_A"), QStringLiteral("x")) +
                Field(QStringLiteral("b"), QStringLiteral("PW_B"), QStringLiteral("x"),
                      QStringLiteral("checkbox[0|1]")) +
                Field(QStringLiteral("c"), QStringLiteral("PW_C_SECRET"), QStringLiteral("x")) +
                Field(QStringLiteral("currency"), QStringLiteral("PW_CUR"), QStringLiteral("x"),
                      QStringLiteral("combobox")) +
                Field(QStringLiteral("l"), QStringLiteral("PW_LOC"), QStringLiteral("x"),
                      QStringLiteral("edit"), QStringLiteral(" localized=\"yes\"")) +
                Field(QStringLiteral("u"), QStringLiteral("PW_URL"), QStringLiteral("x"),
                      QStringLiteral("url[topic]")),
            Script(QStringLiteral("pm.test.ipn.php"), QStringLiteral("x.php"),
                   QStringLiteral("cgi2")) +
                Script(QStringLiteral("pm.test.js"))));
        for (TXMLTag *field : mode.Ffields) {
            field->WriteString(QStringLiteral("value"), Hostile);
            field->WriteString(QStringLiteral("var_list"), Hostile);
        }
        mode.WriteString(QStringLiteral("payment.timeoffset"), Hostile);
        mode.GeneratePaymentScripts();
        expectScriptsParse();

        const QJsonObject php = phpConstants(
            server(QStringLiteral("x.php")),
            {QStringLiteral("PW_A"), QStringLiteral("PW_B"), QStringLiteral("PW_C_SECRET"),
             QStringLiteral("PW_CUR"), QStringLiteral("PW_CUR_LIST"), QStringLiteral("PW_LOC"),
             QStringLiteral("PW_URL"), QStringLiteral("PAYMENT_TIME_SERVER")});
        for (const char *name : {"PW_A", "PW_B", "PW_C_SECRET", "PW_CUR", "PW_CUR_LIST", "PW_LOC"})
            EXPECT_EQ(php.value(QLatin1String(name)).toString(), Hostile) << name;
        EXPECT_EQ(php.value(QStringLiteral("PW_URL")).toString(), QString());
        EXPECT_EQ(php.value(QStringLiteral("PAYMENT_TIME_SERVER")).toInt(-1), 0);

        const QJsonObject js = jsVariables(
            shop(QStringLiteral("pm.test.js")),
            {QStringLiteral("PW_A"), QStringLiteral("PW_B"), QStringLiteral("PW_C_SECRET"),
             QStringLiteral("PW_CUR"), QStringLiteral("PW_CUR_LIST"), QStringLiteral("PW_LOC")});
        for (const char *name : {"PW_A", "PW_B", "PW_CUR", "PW_CUR_LIST", "PW_LOC"})
            EXPECT_EQ(js.value(QLatin1String(name)).toString(), Hostile) << name;
        EXPECT_FALSE(js.contains(QStringLiteral("PW_C_SECRET")));
        // "</script>" cannot end a script element that holds the text.
        EXPECT_FALSE(Text(ReadBytes(shop(QStringLiteral("pm.test.js"))))
                         .contains(QLatin1String("</script>")));
    }
}

TEST_F(PaymentScriptsTest, NamesThatAreNoPlainIdentifiers_AreLeftOut)
{
    const QStringList bad = {
        QStringLiteral("bad-name"), QStringLiteral("1ABC"), QStringLiteral("X\"); system('x'); //"),
        QStringLiteral("function"), QStringLiteral("A B"),  QStringLiteral("\u00c9T\u00c9")};
    QString fields;
    for (int i = 0; i < bad.size(); ++i)
        fields += Field(QStringLiteral("f%1").arg(i), bad.at(i), QStringLiteral("v"));
    fields += Field(QStringLiteral("ok"), QStringLiteral("PW_OK"), QStringLiteral("v"));
    generate(Mode(
        fields,
        Script(QStringLiteral("pm.test.ipn.php"), QStringLiteral("x.php"), QStringLiteral("cgi2")) +
            Script(QStringLiteral("pm.test.js")),
        QStringLiteral("sc-bad\"")));

    const QString php = Text(ReadBytes(server(QStringLiteral("x.php"))));
    const QString js = Text(ReadBytes(shop(QStringLiteral("pm.test.js"))));
    EXPECT_EQ(js, JsLine(QStringLiteral("PW_OK"), QStringLiteral("\"v\"")) + JSTemplate);
    EXPECT_TRUE(php.contains(PhpLine(QStringLiteral("PW_OK"), QStringLiteral("'v'"))));
    EXPECT_EQ(php.count(QLatin1String("define(")), 4); // the three fixed lines and PW_OK
    EXPECT_FALSE(php.contains(QLatin1String("_IPN_URL")));
    expectScriptsParse();
}

TEST_F(PaymentScriptsTest, TimeOffset_OnlyAWholeNumberIsWritten)
{
    const struct
    {
        const char *stored;
        const char *written;
    } cases[] = {{"-5", "-5"}, {"+2", "2"},  {"09", "9"},         {"3; phpinfo()", "0"},
                 {"", "0"},    {"1.5", "0"}, {"99999999999", "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        TQxPayment mode(
            Mode(Field(QStringLiteral("a"), QStringLiteral("PW_A"), QStringLiteral("v")),
                 Script(QStringLiteral("pm.test.ipn.php"), QStringLiteral("x.php"))));
        mode.WriteString(QStringLiteral("payment.timeoffset"), QString::fromLatin1(c.stored));
        mode.WriteBool(QStringLiteral("payment.useservertime"), true);
        mode.GeneratePaymentScripts();
        const QString php = Text(ReadBytes(server(QStringLiteral("x.php"))));
        EXPECT_TRUE(php.contains(
            PhpLine(QStringLiteral("PAYMENT_TIME_SERVER"), QString::fromLatin1(c.written))))
            << php.toStdString();
        EXPECT_TRUE(
            php.contains(PhpLine(QStringLiteral("PAYMENT_TIME_OFFSET"), QStringLiteral("-1"))));
    }
}

TEST_F(PaymentScriptsTest, CustomerDataUpload_IsOffUnlessTheOrderFormAsksForIt)
{
    generate(Mode(Field(QStringLiteral("upload_ci"), QStringLiteral("PW_PAYPAL_UPLOAD_CI"),
                        QStringLiteral("1"), QStringLiteral("checkbox[0|1]")),
                  Script(QStringLiteral("pm.test.js"))));
    const QString expected =
        site->ValidPayPalCIFields() ? QStringLiteral("1") : QStringLiteral("0");
    EXPECT_EQ(Text(ReadBytes(shop(QStringLiteral("pm.test.js")))),
              JsLine(QStringLiteral("PW_PAYPAL_UPLOAD_CI"), expected) + JSTemplate);
}

// Modes and switches

TEST_F(PaymentScriptsTest, NoFields_WritesNothingNotEvenTheIcon)
{
    WriteBytes(templates() + QStringLiteral("icon.pm.test.png"), "png");
    generate(
        Mode(QString(), Script(QStringLiteral("pm.test.js")) +
                            Script(QStringLiteral("pm.test.ipn.php"), QStringLiteral("x.php"))));
    EXPECT_THAT(written(), testing::IsEmpty());
}

TEST_F(PaymentScriptsTest, Preview_FirstScriptOnly_PreviewTemplate_NoKeysNoKit_SecretInClear)
{
    writeTemplate(QStringLiteral("pm.test_preview.js"), QStringLiteral("// preview"));
    QDir().mkpath(templates() + QStringLiteral("kit"));
    WriteBytes(templates() + QStringLiteral("kit/notify.php"), "<?php\n");
    ASSERT_EQ(ZipFolder(templates() + QStringLiteral("pm.test.zip"),
                        templates() + QStringLiteral("kit/"), QStringLiteral("*.*"), QString(), {},
                        {}, QString(), QString()),
              QString());
    const QString fields =
        Field(QStringLiteral("m"), QStringLiteral("PW_PAYPAL_MERCHANT_ID"), QStringLiteral("id")) +
        Field(QStringLiteral("s"), QStringLiteral("PW_TEST_SECRET"), QStringLiteral("s3cret"));
    setMode(QStringLiteral("preview"));
    const QString zipAndMissing =
        Script(QStringLiteral("pm.test.zip")) + Script(QStringLiteral("pm.missing.js"));

    // The client script comes first: it is the only one written, from the preview template.
    generate(Mode(fields, zipAndMissing + Script(QStringLiteral("pm.test.js")) +
                              Script(QStringLiteral("pm.test.ipn.php"), QStringLiteral("x.php"))));
    EXPECT_EQ(written(), QStringList{QStringLiteral("_qxsc/pm.test_preview.js")});
    EXPECT_EQ(Text(ReadBytes(shop(QStringLiteral("pm.test_preview.js")))),
              JsLine(QStringLiteral("PW_PAYPAL_MERCHANT_ID"), QStringLiteral("\"id\"")) +
                  QStringLiteral("// preview"));
    EXPECT_FALSE(QFileInfo::exists(site->FDirData + QStringLiteral("private_key.pem")));

    // The server script first: the secret is in clear and no key line is written.
    QDir(out()).removeRecursively();
    QDir().mkpath(out() + QStringLiteral("_qxsc"));
    QDir().mkpath(out() + QStringLiteral("_iserv/qxsc"));
    generate(Mode(fields, zipAndMissing +
                              Script(QStringLiteral("pm.test.ipn.php"), QStringLiteral("x.php")) +
                              Script(QStringLiteral("pm.test.js"))));
    EXPECT_EQ(written(), QStringList{QStringLiteral("_iserv/qxsc/x.php")});
    const QString php = Text(ReadBytes(server(QStringLiteral("x.php"))));
    EXPECT_TRUE(
        php.contains(PhpLine(QStringLiteral("PW_TEST_SECRET"), QStringLiteral("'s3cret'"))));
    EXPECT_FALSE(php.contains(QLatin1String("ENCRYPT_KEY")));
    EXPECT_FALSE(php.contains(QLatin1String("PW_PRIVATE_KEY")));
    EXPECT_FALSE(QFileInfo::exists(site->FDirData + QStringLiteral("private_key.pem")));
    expectScriptsParse();
}

TEST_F(PaymentScriptsTest, ZipKit_IsUnpackedIntoTheServerFolderOnlyWhenPublishing)
{
    QDir().mkpath(templates() + QStringLiteral("kit"));
    WriteBytes(templates() + QStringLiteral("kit/notify.php"), "<?php\n");
    ASSERT_EQ(ZipFolder(templates() + QStringLiteral("pm.test.zip"),
                        templates() + QStringLiteral("kit/"), QStringLiteral("*.*"), QString(), {},
                        {}, QString(), QString()),
              QString());
    const QString mode =
        Mode(Field(QStringLiteral("a"), QStringLiteral("PW_A"), QStringLiteral("v")),
             Script(QStringLiteral("pm.test.zip")));
    QDir(out() + QStringLiteral("_iserv")).removeRecursively();
    setMode(QStringLiteral("design"));
    generate(mode);
    EXPECT_THAT(written(), testing::IsEmpty());

    setMode(QStringLiteral("publish"));
    generate(mode);
    EXPECT_EQ(written(), QStringList{QStringLiteral("_iserv/qxsc/notify.php")});
}

TEST_F(PaymentScriptsTest, OtherFiles_AreCopied_ObfuscatedTemplateWhenThereIsOne)
{
    writeTemplate(QStringLiteral("pm.test.css"), QStringLiteral(".a{}"));
    const QString mode =
        Mode(Field(QStringLiteral("a"), QStringLiteral("PW_A"), QStringLiteral("v")),
             Script(QStringLiteral("pm.test.css")) + Script(QStringLiteral("pm.test.js")));
    gen->FObfExt = QStringLiteral(".sec");
    generate(mode);
    EXPECT_EQ(ReadBytes(shop(QStringLiteral("pm.test.css"))), QByteArray(".a{}"));
    EXPECT_EQ(Text(ReadBytes(shop(QStringLiteral("pm.test.js")))),
              JsLine(QStringLiteral("PW_A"), QStringLiteral("\"v\"")) + JSTemplate);

    writeTemplate(QStringLiteral("pm.test.sec.js"), QStringLiteral("var o;"));
    generate(mode);
    EXPECT_EQ(Text(ReadBytes(shop(QStringLiteral("pm.test.js")))),
              JsLine(QStringLiteral("PW_A"), QStringLiteral("\"v\"")) + QStringLiteral("var o;"));
}

TEST_F(PaymentScriptsTest, OutputNames_LanguageSuffix_ValueChild_UnsafeNames)
{
    const QString field = Field(QStringLiteral("a"), QStringLiteral("PW_A"), QStringLiteral("v"));
    generateInGerman();
    generate(Mode(field, Script(QStringLiteral("pm.test.js")) +
                             Script(QStringLiteral("pm.test.ipn.php"), QStringLiteral("ipn.php")) +
                             ScriptWithEmptyValue(QStringLiteral("pm.test.js")) +
                             Script(QStringLiteral("pm.test.js"), QStringLiteral("../up.js")) +
                             Script(QStringLiteral("pm.test.ipn.php"), QStringLiteral("a:b.php")) +
                             Script(QStringLiteral("../pm.test.js"))));
    EXPECT_EQ(written(), QStringList({QStringLiteral("_iserv/qxsc/ipn.php"),
                                      QStringLiteral("_qxsc/pm.test-de.js")}));
    EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("up.js"))));

    // An empty "value" child writes nothing and, in the preview, ends the scripts.
    QDir(out()).removeRecursively();
    QDir().mkpath(out() + QStringLiteral("_qxsc"));
    setMode(QStringLiteral("preview"));
    generate(Mode(field, ScriptWithEmptyValue(QStringLiteral("pm.test.js")) +
                             Script(QStringLiteral("pm.test.js"))));
    EXPECT_THAT(written(), testing::IsEmpty());
}

TEST_F(PaymentScriptsTest, ServerFolderMissing_NoServerScript)
{
    QDir(out() + QStringLiteral("_iserv")).removeRecursively();
    generate(Mode(Field(QStringLiteral("a"), QStringLiteral("PW_A"), QStringLiteral("v")),
                  Script(QStringLiteral("pm.test.ipn.php"), QStringLiteral("x.php")) +
                      Script(QStringLiteral("pm.test.js"))));
    EXPECT_EQ(written(), QStringList{QStringLiteral("_qxsc/pm.test.js")});
}

TEST_F(PaymentScriptsTest, NotificationAddress_ShortPageOrNoPublicAddress)
{
    const struct
    {
        const char *remote;
        bool ssl;
        const char *page;
        const char *address;
    } cases[] = {
        {"www.example.com", false, "abcde", "http://www.example.com/_iserv/qxsc/abcde"},
        {"www.example.com/shop", true, "abcde", "https://www.example.com/shop/_iserv/qxsc/abcde"},
        {"www.example.com\\shop\\", false, "abcde",
         "http://www.example.com/shop/_iserv/qxsc/abcde"},
        {"www.example.com", false, "abcd", ""},
        {"", false, "abcde", "http:///_iserv/qxsc/abcde"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.remote);
        site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"),
                                    QString::fromLatin1(c.remote));
        // A publication takes its scheme from the site setting when it starts.
        site->FXMLData->WriteBool(QStringLiteral("site.host.ssl_enabled"), c.ssl);
        setMode(QStringLiteral("publish"));
        generate(Mode(Field(QStringLiteral("a"), QStringLiteral("PW_A"), QStringLiteral("v")),
                      Script(QStringLiteral("pm.test.ipn.php"), QString::fromLatin1(c.page),
                             QStringLiteral("cgi2")) +
                          Script(QStringLiteral("pm.test.ipn.php"), QStringLiteral("other"),
                                 QStringLiteral("cgi2")) +
                          Script(QStringLiteral("pm.test.js"))));
        const QString js = Text(ReadBytes(shop(QStringLiteral("pm.test.js"))));
        EXPECT_EQ(js, JsLine(QStringLiteral("PW_A"), QStringLiteral("\"v\"")) +
                          JsLine(QStringLiteral("SC_TEST_IPN_URL"),
                                 EncodeJSONString(QString::fromLatin1(c.address))) +
                          JSTemplate);
    }
}

TEST_F(PaymentScriptsTest, LocalizedValue_IsTheLanguageBeingGenerated)
{
    generate(Mode(QStringLiteral("<field name=\"t\" localized=\"yes\"><var_name>PW_T</var_name>"
                                 "<value>Pay</value><value-de>Zahlen</value-de></field>"),
                  Script(QStringLiteral("pm.test.js"))));
    EXPECT_EQ(Text(ReadBytes(shop(QStringLiteral("pm.test.js")))),
              JsLine(QStringLiteral("PW_T"), QStringLiteral("\"Pay\"")) + JSTemplate);
    generateInGerman();
    generate(Mode(QStringLiteral("<field name=\"t\" localized=\"yes\"><var_name>PW_T</var_name>"
                                 "<value>Pay</value><value-de>Zahlen</value-de></field>"),
                  Script(QStringLiteral("pm.test.js"))));
    EXPECT_EQ(Text(ReadBytes(shop(QStringLiteral("pm.test-de.js")))),
              JsLine(QStringLiteral("PW_T"), QStringLiteral("\"Zahlen\"")) + JSTemplate);
}

// Key pair and failures

TEST_F(PaymentScriptsTest, WithoutAKeyPair_TheModesScriptsAreNotWritten)
{
    QDir().mkpath(filePath(QStringLiteral("nobin")));
    ScopedEnvironmentVariable path("PATH", filePath(QStringLiteral("nobin")));
    WriteBytes(templates() + QStringLiteral("icon.pm.test.png"), "png");
    writeTemplate(QStringLiteral("pm.test.css"), QStringLiteral(".a{}"));
    generate(
        Mode(Field(QStringLiteral("payment_icon"), QString(), QStringLiteral("icon.pm.test.png")) +
                 Field(QStringLiteral("m"), QStringLiteral("PW_PAYPAL_MERCHANT_ID"),
                       QStringLiteral("id")),
             Script(QStringLiteral("pm.test.ipn.php"), QStringLiteral("x.php")) +
                 Script(QStringLiteral("pm.test.js")) + Script(QStringLiteral("pm.test.css"))));
    EXPECT_EQ(written(), QStringList({QStringLiteral("_qxsc/icon.pm.test.png"),
                                      QStringLiteral("_qxsc/pm.test.css")}));
}

TEST_F(PaymentScriptsTest, KeyPair_IsMadeForTheMerchantFieldOutsidePreview)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    generate(Mode(
        Field(QStringLiteral("m"), QStringLiteral("PW_PAYPAL_MERCHANT_ID"), QStringLiteral("id")),
        Script(QStringLiteral("pm.test.js"))));
    const QString publicKey = site->GetPublicKey();
    ASSERT_FALSE(publicKey.isEmpty());
    EXPECT_TRUE(
        Text(ReadBytes(shop(QStringLiteral("pm.test.js"))))
            .startsWith(JsLine(QStringLiteral("PW_PUBLIC_KEY"), EncodeJSONString(publicKey))));
}

TEST_F(PaymentScriptsTest, FailedCopy_Raises)
{
    WriteBytes(templates() + QStringLiteral("icon.pm.test.png"), "png");
    QDir(out() + QStringLiteral("_qxsc")).removeRecursively();
    EXPECT_THROW(
        generate(Mode(
            Field(QStringLiteral("payment_icon"), QString(), QStringLiteral("icon.pm.test.png")) +
                Field(QStringLiteral("a"), QStringLiteral("PW_A"), QStringLiteral("v")),
            Script(QStringLiteral("pm.test.js")))),
        std::runtime_error);
}

// Site template export

TEST_F(PaymentScriptsTest, TemplateExport_WritesTheDemonstrationButton)
{
    // The generation of the export starts with the flag set.
    site->FGP_ExportTemplate = true;
    setMode(QStringLiteral("publish"));
    TQxPayment mode(
        Mode(Field(QStringLiteral("button_text"), QString(), QStringLiteral("b")) +
                 Field(QStringLiteral("a"), QStringLiteral("PW_A"), QStringLiteral("v")),
             Script(QStringLiteral("pm.test.js")) +
                 Script(QStringLiteral("pm.test.ipn.php"), QStringLiteral("x.php"))));
    mode.Ffields.first()->WriteString(QStringLiteral("value"),
                                      QStringLiteral("Pay \"now\" </script>'\r\nhere"));
    mode.GeneratePaymentScripts();
    EXPECT_EQ(written(),
              QStringList({QStringLiteral("_qxsc/pm.test.js"), QStringLiteral("_qxsc/x.php")}));
    const QByteArray demo = ReadBytes(shop(QStringLiteral("pm.test.js")));
    EXPECT_EQ(ReadBytes(shop(QStringLiteral("x.php"))), demo);
    ASSERT_TRUE(demo.startsWith(BOM));
    EXPECT_TRUE(demo.mid(3).startsWith("function sc_test(divid){"));
    EXPECT_FALSE(demo.contains("</script>"));
    if (!HaveNode())
        return;
    expectScriptsParse();

    // The button's HTML, as the page gets it.
    const QString runner = filePath(QStringLiteral("demo.js"));
    WriteBytes(runner,
               "const fs = require('fs'), vm = require('vm');\n"
               "let html = null;\n"
               "const ctx = { $: () => ({ html: (h) => { html = h; } }) };\n"
               "vm.createContext(ctx);\n"
               "vm.runInContext(fs.readFileSync(process.argv[2], 'utf8').replace(/^\\uFEFF/, ''),"
               " ctx);\n"
               "const returned = ctx.sc_test('box');\n"
               "process.stdout.write(JSON.stringify({ html, returned }));\n");
    QByteArray output;
    int code = -1;
    ASSERT_TRUE(RunProgram(QStringLiteral("node"), {runner, shop(QStringLiteral("pm.test.js"))},
                           &output, &code));
    ASSERT_EQ(code, 0);
    const QJsonObject result = QJsonDocument::fromJson(output).object();
    const QString message =
        QStringLiteral("This Zanvo site template is a demo. Products can not be "
                       "ordered and therefore payment is not possible.");
    const QString expected =
        QStringLiteral("<input type=\"button\" class=\"btn btn-primary\" value=\"") +
        HTMLEscapeAttr(QStringLiteral("Pay \"now\" </script>'<br>here")) +
        QStringLiteral("\" onclick=\"") +
        HTMLEscapeAttr(QStringLiteral("javascript:alert(") + EncodeJSONString(message) + u')') +
        QStringLiteral("\" >");
    EXPECT_EQ(result.value(QStringLiteral("returned")).toString(), expected);
    EXPECT_EQ(result.value(QStringLiteral("html")).toString(), expected);
}

// The program's own presets and templates

TEST_F(PaymentScriptsTest, ShippedPresets_GiveScriptsThatParseAndCarryEveryValue)
{
    const QString source = TestSourceDir() + QStringLiteral("/../data/templates/shopcart/");
    for (const QString &name : QDir(source).entryList(QDir::Files))
        QFile::copy(source + name, templates() + name);
    // The build lays the offline modes' shared script under each mode's name.
    for (const char *mode : {"cash", "check", "wiretransfer"})
        QFile::copy(source + QStringLiteral("pm.offline.js"),
                    templates() + QStringLiteral("pm.%1.js").arg(QLatin1String(mode)));
    // The templates parse as they are; the shop's client scripts once their placeholders stand
    // for the literals the build writes there.
    QDir().mkpath(filePath(QStringLiteral("parsed")));
    for (const QString &name : QDir(templates()).entryList(QDir::Files)) {
        QString file = templates() + name;
        const QString text = QString::fromUtf8(ReadBytes(file));
        static const QRegularExpression placeholder(QStringLiteral("%[A-Z0-9_]+%"));
        static const QRegularExpression alertMarker(QStringLiteral("#PREVIEW_ALERT_(START|END)#"));
        if (name.endsWith(QLatin1String(".js")) &&
            (text.contains(placeholder) || text.contains(alertMarker))) {
            file = filePath(QStringLiteral("parsed/") + name);
            WriteBytes(file, QString(text)
                                 .replace(placeholder, QStringLiteral("null"))
                                 .replace(alertMarker, QString())
                                 .toUtf8());
        }
        ExpectParses(file);
    }
    installKeyPair();

    const struct
    {
        const char *preset;
        const char *serverScript; // empty: none
        const char *clientScript;
    } presets[] = {{"pm.paypal-en.xml", "pm.paypal.ipn.php", "pm.paypal.js"},
                   {"pm.check-en.xml", "", "pm.check.js"},
                   {"pm.wiretransfer-en.xml", "", "pm.wiretransfer.js"},
                   {"pm.cash-en.xml", "", "pm.cash.js"}};
    for (const auto &p : presets) {
        SCOPED_TRACE(p.preset);
        TQxPayment mode(templates() + QLatin1String(p.preset));
        ASSERT_FALSE(mode.Ffields.isEmpty());
        // Every text value is hostile; flags and topic addresses keep the preset's.
        QStringList names;
        QStringList values;
        QStringList secrets;
        for (TXMLTag *field : mode.Ffields) {
            const QString name = field->ReadString(QStringLiteral("var_name"));
            if (name.isEmpty())
                continue;
            const QString kind = field->ReadString(QStringLiteral("var_type"));
            QString value = field->ReadString(QStringLiteral("value"));
            if (!kind.contains(QLatin1String("[0|1]")) && !kind.contains(QLatin1String("url[")))
                field->WriteString(QStringLiteral("value"), value = Hostile);
            if (name == QLatin1String("PW_PAYPAL_UPLOAD_CI") && !site->ValidPayPalCIFields())
                value = QStringLiteral("0");
            if (name.contains(QLatin1String("_SECRET")) ||
                name.contains(QLatin1String("_MERCHANT_KEY")) ||
                name.contains(QLatin1String("_PRIVATEKEY")))
                secrets << name;
            names << name;
            values << value;
        }
        mode.GeneratePaymentScripts();
        const QString client = shop(QLatin1String(p.clientScript));
        ASSERT_TRUE(QFileInfo::exists(client));
        const auto asText = [](const QJsonValue &v) {
            return v.isString() ? v.toString() : QString::number(v.toInt());
        };
        if (HaveNode()) {
            const QJsonObject js = jsVariables(client, names);
            for (int i = 0; i < names.size(); ++i) {
                if (secrets.contains(names.at(i)))
                    EXPECT_FALSE(js.contains(names.at(i))) << names.at(i).toStdString();
                else
                    EXPECT_EQ(asText(js.value(names.at(i))), values.at(i))
                        << names.at(i).toStdString();
            }
        }
        if (*p.serverScript && HavePHP()) {
            const QString server = this->server(QLatin1String(p.serverScript));
            ASSERT_TRUE(QFileInfo::exists(server));
            const QJsonObject php = phpConstants(server, names);
            for (int i = 0; i < names.size(); ++i)
                EXPECT_EQ(asText(php.value(names.at(i))), values.at(i))
                    << names.at(i).toStdString();
        }
    }
    expectScriptsParse();

    // The preview writes the client script of the preview template under its own name, the one
    // that preview pages ask for.
    QDir(out()).removeRecursively();
    QDir().mkpath(out() + QStringLiteral("_qxsc"));
    QDir().mkpath(out() + QStringLiteral("_iserv/qxsc"));
    setMode(QStringLiteral("preview"));
    TQxPayment(templates() + QStringLiteral("pm.paypal-en.xml")).GeneratePaymentScripts();
    EXPECT_TRUE(Text(ReadBytes(shop(QStringLiteral("pm.paypal_preview.js"))))
                    .contains(QLatin1String("no payment is made")));
    EXPECT_FALSE(QFileInfo::exists(server(QStringLiteral("pm.paypal.ipn.php"))));
    expectScriptsParse();
}

TEST_F(PaymentScriptsTest, HostileSiteAddress_LandsInsideItsPhpLiterals)
{
    if (!HavePHP())
        GTEST_SKIP() << "php is not installed";
    // The address the user typed for the site; its backslashes are read as slashes.
    const struct
    {
        const char *what;
        QString remote;
    } cases[] = {
        {"quotes", QStringLiteral("www.example.com/a\"b'c")},
        {"end of PHP", QStringLiteral("www.example.com/x'; ?><?php echo 'owned'; ?>")},
        {"backslashes", QStringLiteral("www.example.com\\s\\'h\\\"op\\")},
        {"line breaks", QStringLiteral("www.example.com/a\r\nb\nc\rd")},
        {"variables", QStringLiteral("www.example.com/${x}{$y}$z")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(out()).removeRecursively();
        QDir().mkpath(out() + QStringLiteral("_qxsc"));
        QDir().mkpath(out() + QStringLiteral("_iserv/qxsc"));
        site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"), c.remote);
        generate(Mode(Field(QStringLiteral("u"), QStringLiteral("PW_URL"), QStringLiteral("t1"),
                            QStringLiteral("url[topic]")),
                      Script(QStringLiteral("pm.test.ipn.php"), QStringLiteral("abcde.php"),
                             QStringLiteral("cgi2")) +
                          Script(QStringLiteral("pm.test.js"))));
        QDirIterator it(out(), {QStringLiteral("*.php")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int scripts = 0;
        while (it.hasNext()) {
            const QString file = it.next();
            ++scripts;
            EXPECT_EQ(PhpLintError(file), QString()) << file.toStdString();
        }
        EXPECT_EQ(scripts, 1);

        // The document keeps line breaks in its own form: the address is the one it reads.
        QString base = QStringLiteral("http://") + site->RemoteSite().replace(u'\\', u'/');
        if (!base.endsWith(u'/'))
            base += u'/';
        const QJsonObject php =
            phpConstants(server(QStringLiteral("abcde.php")),
                         {QStringLiteral("SC_TEST_IPN_URL"), QStringLiteral("PW_URL")});
        EXPECT_EQ(php.value(QStringLiteral("SC_TEST_IPN_URL")).toString(),
                  base + QStringLiteral("_iserv/qxsc/abcde.php"));
        EXPECT_EQ(php.value(QStringLiteral("PW_URL")).toString(),
                  base + site->GetPageFN(site->GetTopicFromUID(QStringLiteral("t1"))));
    }
}

} // namespace uqxPaymentScripts_test
