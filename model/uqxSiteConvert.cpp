// Bringing documents and files of older program versions up to date.
#include "model/uqxSiteConvert.h"

#include "model/uqxSite.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxCaptchaFolder.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <stdexcept>

std::function<void(QLatin1StringView step)> SiteConvertStepHook;

static bool IsFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

// The light wiki markup's formatting tokens, removed in this order.
static QString StripTextMarkup(const QString &text)
{
    static const char *const marks[] = {"**", "*!", "!*", "//", "[[", "]]", "{{",
                                        "}}", "^^", "::", "__", "\"", "--"};
    QString result = text;
    for (const char *mark : marks)
        result.remove(QLatin1StringView(mark));
    return result;
}

// The paragraph style as the design reads it: a side-panel paragraph without a stored style has
// the panel style.
static QString ParagraphStyle(const TXMLTag *brickval)
{
    const QString style = brickval->ReadString(QStringLiteral("design.cssparastyle"));
    if (style.isEmpty() &&
        brickval->ReadString(QStringLiteral("design.position")) == QLatin1StringView("panel"))
        return QStringLiteral("qxps-panel");
    return style;
}

// Old titles wrapped lines in "<div>" blocks; the editor now writes line breaks.
static bool DivsToLineBreaks(QString &text)
{
    if (!text.contains(QLatin1StringView("<div>")))
        return false;
    text.replace(QLatin1StringView("<div>"), QLatin1StringView("<br>"));
    text.remove(QLatin1StringView("</div>"));
    return true;
}

// A topic element of a release that left a stray copy of the site's meta tags below it gets
// them as its own.
static void TakeStrayMetaTags(TXMLTag *topic)
{
    TXMLTag *stray = topic->FindTag(QStringLiteral("site"));
    if (!stray || stray->Parent() != topic)
        return;
    if (topic->ReadBool(QStringLiteral("site.general.meta.tags.filter"), false))
        topic->WriteBool(QStringLiteral("general.meta.tags.filter"), true);
    // The keywords share their element with the "filter" child: the layout around that child is
    // no part of them.
    const QString keywords = Trim(topic->ReadString(QStringLiteral("site.general.meta.tags")));
    if (!keywords.isEmpty()) {
        topic->WriteString(QStringLiteral("general.meta.tags.keywords"), keywords);
        const TXMLTag *oldTags = topic->FindTag(QStringLiteral("site.general.meta.tags"));
        topic->FindTag(QStringLiteral("general.meta.tags"), true)
            ->SetAttr(QStringLiteral("used"), oldTags->GetAttr(QStringLiteral("used")));
    }
    topic->DeleteTag(QStringLiteral("site"));
}

// What the steps share. The major version and the topic list are read once, at fixed points of
// the run, and the later steps go by them even when a step rewrites the version.
struct TConvert
{
    TQxSite &site;
    TXMLParser &doc;
    // The running program's version, which the document is stamped with.
    const QString version;
    // Read by RepairTopicGroupsAndShipments, once the topic groups and shipments are checked.
    int major;

    // The topics; none on a site opened without its data.
    QList<TQxTopic *> Topics() const
    {
        return site.FTopicList ? site.FTopicList->Topics() : QList<TQxTopic *>();
    }
};

static void BeforeStep(const char *name)
{
    if (SiteConvertStepHook)
        SiteConvertStepHook(QLatin1StringView(name));
}

static void MoveRenamedSettings(TConvert &c)
{
    // The administrator's login moves before the whole i-Services element does.
    static const char *const renames[][2] = {
        {"site.general.ftype", "site.general.footer.type"},
        {"site.general.footertext1", "site.general.footer.texts.left"},
        {"site.general.footertext2", "site.general.footer.texts.right"},
        {"site.general.iserv.blog.config.adminlogin", "site.general.iserv.admin.login"},
        {"site.general.iserv.blog.config.adminpasswd", "site.general.iserv.admin.passwd"},
        {"site.general.iserv", "site.iserv"},
        {"site.general.shopcart", "site.shopcart"},
        {"site.general.vat.included", "site.shopcart.taxes.included"},
        {"site.general.useshipping", "site.shopcart.shipments_used"},
        {"site.shopcart.payment.shipping_info", "site.shopcart.customerinfo.billingform.used"},
        {"site.shopcart.payment.shipping_info_checked",
         "site.shopcart.customerinfo.billingform.opened"},
        {"site.general.minorder", "site.shopcart.minorder"},
        {"site.general.maxorder", "site.shopcart.maxorder"},
        {"site.general.minweight", "site.shopcart.minweight"},
        {"site.general.maxweight", "site.shopcart.maxweight"},
        {"site.shopcart.usecountries", "site.shopcart.countries.usecountries"},
        {"site.general.cartnotify", "site.shopcart.shippings.cartnotify"},
        {"site.general.organizationname", "site.shopcart.organization.name"},
        {"site.general.organizationaddr", "site.shopcart.organization.address"},
    };
    for (const auto &rename : renames)
        c.doc.MoveTag(QLatin1StringView(rename[0]), QLatin1StringView(rename[1]));
}

// The terms of sale leave the payment settings: their text goes into a file of the shop folder.
static void MoveSalesTerms(TConvert &c)
{
    TXMLParser &doc = c.doc;
    const QString sales = QStringLiteral("site.shopcart.payment.sales");
    const QString conditions = sales + QStringLiteral(".conditions");
    const QString linkname = sales + QStringLiteral(".linkname");
    if (doc.FindTag(conditions) && !doc.ReadString(conditions).isEmpty() && doc.FindTag(linkname) &&
        !doc.ReadString(linkname).isEmpty())
        doc.WriteBool(QStringLiteral("site.shopcart.saleterms.used"), true);
    doc.MoveTag(linkname, QStringLiteral("site.shopcart.saleterms.title"));
    if (doc.FindTag(conditions)) {
        WriteUTF8TextFile(c.site.FDirShopcart + QStringLiteral("salesterms.txt"),
                          doc.ReadString(conditions), true);
        doc.DeleteTag(conditions);
    }
    doc.MoveTag(sales + QStringLiteral(".confirmconditions"),
                QStringLiteral("site.shopcart.saleterms.confirm"));
    doc.DeleteTag(sales);
}

static void DropObsoleteSettings(TConvert &c)
{
    TXMLParser &doc = c.doc;
    doc.DeleteTag(QStringLiteral("site.general.maxitemperorder"));
    if (doc.FindTag(QStringLiteral("site.general.displayshippingcolumn"))) {
        // Moved to where the shop's setting reads it, so that the user's choice survives.
        doc.WriteBool(QStringLiteral("site.shopcart.displayshippingweight"),
                      doc.ReadBool(QStringLiteral("site.general.displayshippingcolumn")));
        doc.DeleteTag(QStringLiteral("site.general.displayshippingcolumn"));
    }
    if (doc.FindTag(QStringLiteral("site.themedata.sharebox.google.enabled"))) {
        doc.DeleteTag(QStringLiteral("site.themedata.sharebox.google.enabled"));
        doc.DeleteTag(QStringLiteral("site.themedata.sharebox.google.account"));
    }
}

static void LoadSiteFields(TConvert &c)
{
    QDir().mkpath(c.site.FDirData + QStringLiteral("_fields/"));
    QDir().mkpath(c.site.FDirOutput + QStringLiteral("_fields/"));
    // The site fields are read while older documents are brought up to date: older versions
    // kept their values inside the document.
    c.site.LoadSiteFields();
}

static void RepairTopicGroupsAndShipments(TConvert &c)
{
    c.site.CheckAndUpdateTopicGroupErrors();
    c.site.CheckShipments();
    c.major = c.site.GetSiteMajorVersion();
}

static void MoveOrderSettings(TConvert &c)
{
    if (c.major >= 5)
        return;
    TXMLParser &doc = c.doc;
    doc.MoveTag(QStringLiteral("site.shopcart.payment"), QStringLiteral("site.shopcart.order"));
    doc.MoveTag(QStringLiteral("site.shopcart.customerinfo.billingform.used"),
                QStringLiteral("site.shopcart.order.form.billingform.used"));
    doc.MoveTag(QStringLiteral("site.shopcart.customerinfo.billingform.opened"),
                QStringLiteral("site.shopcart.order.form.billingform.opened"));
}

static void ConvertVersion3Shop(TConvert &c)
{
    if (c.major >= 4)
        return;
    c.site.ConvertV3ShopData();
    if (!c.site.FConversionNotice.isEmpty())
        QxMainServices().ShowConversionNotice(c.site.FConversionNotice);
}

static void ImportVersion4Polls(TConvert &c)
{
    const QString polls = c.site.FDirData + QStringLiteral("_iserv/polls.xml");
    if (!QFileInfo(polls).isFile())
        return;
    const QString text = ReadTextFile(polls);
    const qsizetype declEnd = text.indexOf(QLatin1StringView("?>"));
    // The old file goes either way: polls it held beyond a damaged place are lost with it, as
    // they always were.
    (void)c.doc.FindTag(QStringLiteral("site.iserv.polls"), true)
        ->ParseXML(declEnd < 0 ? QString() : text.mid(declEnd + 2));
    QFile::remove(polls);
}

// Settings of the site, the shop, the search field and the share buttons that no longer exist.
static void DropVersion4Settings(TConvert &c)
{
    TXMLParser &doc = c.doc;
    doc.DeleteTag(QStringLiteral("site.general.sitemaxsize"));
    doc.DeleteTag(QStringLiteral("site.parastyles"));
    for (const char *name : {"ml_langbarpos", "ml_useflags", "ml_flagfile", "sublang"})
        doc.DeleteTag(QStringLiteral("site.general.") + QLatin1StringView(name));
    doc.FindTag(QStringLiteral("site.iserv.mailinglist.config"), true)
        ->DeleteTag(QStringLiteral("formposition"));
    if (TXMLTag *shop = doc.FindTag(QStringLiteral("site.shopcart"))) {
        for (const char *name : {"fieldpos", "align", "padding", "resultposition"})
            shop->DeleteTag(QLatin1StringView(name));
    }
    if (TXMLTag *search = doc.FindTag(QStringLiteral("site.general.searchengine"))) {
        for (const char *name : {"fieldpos", "align", "padding", "resultposition", "custombutton"})
            search->DeleteTag(QLatin1StringView(name));
    }
    if (TXMLTag *share = doc.FindTag(QStringLiteral("site.generalsharebuttons"))) {
        for (const char *name : {"messenger", "linkedin", "googlebuzz", "delicious"})
            share->DeleteTag(QLatin1StringView(name));
    }
}

// The shop's terms of sale become the site's terms of sale, as HTML.
static void MoveTermsOfSale(TConvert &c)
{
    TXMLParser &doc = c.doc;
    doc.MoveTag(QStringLiteral("site.shopcart.saleterms.confirm"),
                QStringLiteral("site.tos.enabled"));
    doc.WriteString(
        QStringLiteral("site.tos.title"),
        c.site.Wiki2Html(doc.ReadString(QStringLiteral("site.shopcart.saleterms.title")), 0));
    doc.DeleteTag(QStringLiteral("site.shopcart.saleterms.title"));
    const QString salesTerms = c.site.FDirShopcart + QStringLiteral("salesterms.txt");
    doc.WriteString(QStringLiteral("site.tos.text"),
                    c.site.Wiki2Html(ReadTextFileEnc(salesTerms, TEncoding::UTF8), 0));
    QFile::remove(salesTerms);
}

// Version 4 kept the contacts in the site folder; they move into the data folder, replacing the
// file there. The old file goes only once the new one is complete: a copy that fails (a full
// disk) leaves both files as they were. The rest of the conversion is not undone for that: the
// contacts of the old file are the site's for this session, so that the next save stores them in
// the data folder, and the user is told.
static void MoveVersion4Contacts(TConvert &c)
{
    TQxSite &site = c.site;
    const QString source = site.FDirRoot + QStringLiteral("contacts.xml");
    if (!QFileInfo(source).isFile())
        return;
    const QString target = site.FDirData + QStringLiteral("contacts.xml");
    QString notice = _("The contacts of your website could not be moved into its data folder: "
                       "they are kept in the file contacts.xml of the website folder.");
    try {
        if (WriteFileAtomically(target, ReadFileBytes(source))) {
            if (!QFile::remove(source))
                qWarning("The old contacts file \"%s\" could not be removed.",
                         qUtf8Printable(source));
            return;
        }
        qWarning("The contacts could not be copied to \"%s\".", qUtf8Printable(target));
        auto contacts = std::make_unique<TXMLParser>();
        // Whatever the reader makes of a damaged file is the list, as when the contacts load.
        (void)contacts->Parse(ReadTextFile(source));
        site.FxmlContacts = std::move(contacts);
        site.FContactsModified = true;
        notice += u' ';
        notice += _("They will be stored in the data folder the next time the website is saved.");
    } catch (const std::runtime_error &error) {
        // An unreadable old file: the contacts of the data folder stay the site's.
        qWarning("The old contacts file could not be read: %s", error.what());
    }
    QxMainServices().ShowConversionNotice(notice);
}

// The data of the i-Services goes to the design output, the contacts into the data folder, and
// the folders and files older versions kept for themselves go.
static void CleanVersion4Files(TConvert &c)
{
    const TQxSite &site = c.site;
    for (const char *folder : {"_iserv/blog/data/", "_iserv/poll/data/", "_iserv/qxsc/data/",
                               "_iserv/form2mail/data/"}) {
        const QString source = site.FDirData + QLatin1StringView(folder);
        if (!IsFolder(source))
            continue;
        const QString target = site.FDirOutputDesign + QLatin1StringView(folder);
        QDir().mkpath(target);
        CopyFindFiles(source, QStringLiteral("*.*"), target);
    }
    MoveVersion4Contacts(c);
    DeleteFolder(site.FDirData + QStringLiteral("_shared"));
    if (IsFolder(site.FDirData + QStringLiteral("_temp")))
        EmptyFolder(site.FDirData + QStringLiteral("_temp"));
    DeleteFolder(site.FDirData + QStringLiteral("_themes"));
    if (IsFolder(site.FDirData + QStringLiteral("_locales")))
        EmptyFolder(site.FDirData + QStringLiteral("_locales"));
    QFile::remove(site.FDirRoot + QStringLiteral("glossary.xml"));
    QFile::remove(site.FDirRoot + QStringLiteral("spell.cfg"));
}

// A site of version 4 (or older) is imported with the main window locked, reporting its progress.
static void ImportVersion4Data(TConvert &c)
{
    if (c.major >= 5)
        return;
    TQxSite &site = c.site;
    QxMainServices().SetMainWindowEnabled(false);
    // The window comes back also when a stage of the import fails.
    const auto enableAgain = qScopeGuard([] { QxMainServices().SetMainWindowEnabled(true); });

    QxMainServices().ConversionProgress(_("Importing payment modes..."));
    site.ImportV4PaymentModes();

    QxMainServices().ConversionProgress(_("Importing polls..."));
    ImportVersion4Polls(c);

    QxMainServices().ConversionProgress(_("Importing captcha..."));
    if (IsFolder(site.FDirData + QStringLiteral("_captcha")))
        DeleteFolder(site.FDirData + QStringLiteral("_captcha"));

    DropVersion4Settings(c);
    MoveTermsOfSale(c);
    QFile::remove(site.FDirData + QStringLiteral("favicon.ico"));
    for (TXMLTag *language :
         c.doc.FindTag(QStringLiteral("site.multilingual.languages"), true)->Children)
        language->DeleteTag(QStringLiteral("flagfile"));

    site.ImportOldTopicData();

    BeforeStep("ImportVersion4Users");
    QxMainServices().ConversionProgress(_("Importing users..."));
    site.ImportOldUsers();

    QxMainServices().ConversionProgress(_("Updating shopcart files..."));
    if (SiteGenerateISFilesHook)
        SiteGenerateISFilesHook(site);

    QxMainServices().ConversionProgress(_("Cleaning some files..."));
    CleanVersion4Files(c);
}

static void ConvertPaymentScripts(TConvert &c)
{
    if (c.major < 6)
        c.site.ConvertPaymentScriptFiles();
}

static void ConvertCookieConsentAndRelatedProducts(TConvert &c)
{
    if (c.major != 6)
        return;
    c.doc.MoveTag(QStringLiteral("site.general.showcookieconsent"),
                  QStringLiteral("site.general.cookieconsent.show"));
    c.site.ConvertRelatedProducts();
}

// The poll link of topics goes; a paragraph without a style gets the parallax style, which was
// the look of unstyled paragraphs up to version 6.
static void ConvertVersion6Topics(TConvert &c)
{
    if (c.major > 6)
        return;
    for (TQxTopic *topic : c.Topics()) {
        topic->FXMLData->DeleteTag(QStringLiteral("iserv.poll.brickuid"));
        for (TXMLTag *item : topic->Item_GetAllItems()) {
            for (TXMLTag *brickval : topic->Item_GetBrickVals(item)) {
                if (!ParagraphStyle(brickval).isEmpty())
                    continue;
                brickval->WriteString(QStringLiteral("design.cssparastyle"),
                                      QStringLiteral("qx-parallax"));
                topic->SetModified(true);
            }
        }
    }
}

static void ConvertCaptchaAndMediaTitles(TConvert &c)
{
    if (c.major >= 8)
        return;
    const QString captcha = c.site.FDirRoot + QStringLiteral("Design/_scripts/captcha/");
    if (c.doc.ReadBool(QStringLiteral("site.general.enablecaptcha"), false) && !IsFolder(captcha))
        QDir().mkpath(captcha);
    c.doc.DeleteTag(QStringLiteral("site.themedata.gallery.thumbnails.large"));
    if (c.site.FMediaLib)
        c.site.FMediaLib->DeleteAllMediaTitles();
}

static void DropOrdersPerPage(TConvert &c)
{
    if (c.major >= 9)
        return;
    c.doc.DeleteTag(QStringLiteral("site.iserv.bizorders.ordersperpage"));
    c.doc.DeleteTag(QStringLiteral("site.iserv.dlfiles.ordersperpage"));
}

static void ConvertBlogIconsAndGoTopButton(TConvert &c)
{
    if (c.major >= 10)
        return;
    TXMLParser &doc = c.doc;
    doc.DeleteTag(QStringLiteral("site.iserv.blog.config.iconshowcom"));
    doc.DeleteTag(QStringLiteral("site.iserv.blog.config.iconaddcom"));
    if (doc.ReadBool(QStringLiteral("site.general.gotopbutton.rounded"), true))
        doc.WriteString(QStringLiteral("site.general.gotopbutton.radius"), QStringLiteral("14%"));
    doc.DeleteTag(QStringLiteral("site.general.gotopbutton.rounded"));
}

static void DropBackgroundScale(TConvert &c)
{
    if (c.major >= 11)
        return;
    for (TQxTopic *topic : c.Topics()) {
        for (TXMLTag *item : topic->Item_GetAllItems()) {
            for (TXMLTag *brickval : topic->Item_GetBrickVals(item))
                brickval->DeleteTag(QStringLiteral("design.bkg.scale"));
        }
    }
}

static void DropSkypeButtons(TConvert &c)
{
    if (c.major < 13 || (c.major == 13 && c.site.GetSiteMinorVersion() <= 6)) {
        if (TXMLTag *share = c.doc.FindTag(QStringLiteral("site.generalsharebuttons")))
            share->DeleteTag(QStringLiteral("skype"));
        if (TXMLTag *consent = c.doc.FindTag(QStringLiteral("site.general.cookieconsent")))
            consent->DeleteTag(QStringLiteral("skype"));
    }
}

static void RepairTopicMetaTags(TConvert &c)
{
    if (c.major != 11 || c.site.GetSiteMinorVersion() > 3)
        return;
    for (TQxTopic *topic : c.Topics())
        TakeStrayMetaTags(topic->FXMLData);
    c.doc.WriteString(QStringLiteral("site.general.qxversion"), c.version);
    c.site.SetModified(true);
}

static void ConvertPayPal1To2(TConvert &c)
{
    c.site.ConvertPayPal1To2();
}

// Sites of older versions drew their pictures with fonts and a script this version no longer
// has: the picture captcha is made again with the usual options.
static void RebuildPictureCaptcha(TConvert &c)
{
    if (c.major >= 13 || !UsesPictureCaptcha(c.site))
        return;
    try {
        BuildCapDir(c.site, CaptchaFolder(c.site), 50, TQxCaptchaOptions());
    } catch (const std::exception &error) {
        LogEvent(QStringLiteral("The captcha folder could not be built: ") +
                 QString::fromLocal8Bit(error.what()));
    }
}

static void CopyShopPictures(TConvert &c)
{
    if (c.major >= 12 && IsFolder(c.site.FDirData + QStringLiteral("_imgcart")))
        CopyFindFiles(c.site.FDirData + QStringLiteral("_imgcart/"), QStringLiteral("*.*"),
                      UserTemplatesFolder(QStringLiteral("shopcart")));
}

static void ConvertPayPalPillButton(TConvert &c)
{
    if (c.major == 12 && c.site.GetSiteBuildVersion() < 964)
        c.site.ConvertPayPalPillButton12();
}

// Mail line endings are no longer a setting; titles lose the "<div>" blocks of older editors.
static void ConvertLineBreaks(TConvert &c)
{
    if (c.major >= 13)
        return;
    c.doc.DeleteTag(QStringLiteral("site.iserv.mail_crlf"));
    for (TQxTopic *topic : c.Topics()) {
        QString title = c.site.ReadLocString(topic->FXMLData, QStringLiteral("general.title"), {});
        if (DivsToLineBreaks(title))
            c.site.WriteLocString(topic->FXMLData, QStringLiteral("general.title"), title);
        for (TXMLTag *item : topic->Item_GetAllItems()) {
            for (TXMLTag *brickval : topic->Item_GetBrickVals(item)) {
                QString text = c.site.ReadLocString(brickval, QStringLiteral("title"), {});
                if (DivsToLineBreaks(text))
                    c.site.WriteLocString(brickval, QStringLiteral("title"), text);
            }
        }
    }
}

static void CopyFonts(TConvert &c)
{
    if (!IsFolder(c.site.FDirData + QStringLiteral("_fonts")))
        return;
    const QString fonts = UserTemplatesFolder(QStringLiteral("fonts"));
    QDir().mkpath(fonts);
    CopyFindFiles(c.site.FDirData + QStringLiteral("_fonts/"), QStringLiteral("*.*"), fonts);
}

static void RefreshLanguageFlags(TConvert &) {}

static void StampVersion(TConvert &c)
{
    c.doc.WriteString(QStringLiteral("site.general.qxversion"), c.version);
    c.site.SetModified(true);
}

struct TConvertStep
{
    const char *name;
    void (*run)(TConvert &);
};

// The steps in the order they run: each may depend on what the steps before it moved.
static const TConvertStep ConvertSteps[] = {
    {"MoveRenamedSettings", MoveRenamedSettings},
    {"MoveSalesTerms", MoveSalesTerms},
    {"DropObsoleteSettings", DropObsoleteSettings},
    {"LoadSiteFields", LoadSiteFields},
    {"RepairTopicGroupsAndShipments", RepairTopicGroupsAndShipments},
    {"MoveOrderSettings", MoveOrderSettings},
    {"ConvertVersion3Shop", ConvertVersion3Shop},
    {"ImportVersion4Data", ImportVersion4Data},
    {"ConvertPaymentScripts", ConvertPaymentScripts},
    {"ConvertCookieConsentAndRelatedProducts", ConvertCookieConsentAndRelatedProducts},
    {"ConvertVersion6Topics", ConvertVersion6Topics},
    {"ConvertCaptchaAndMediaTitles", ConvertCaptchaAndMediaTitles},
    {"DropOrdersPerPage", DropOrdersPerPage},
    {"ConvertBlogIconsAndGoTopButton", ConvertBlogIconsAndGoTopButton},
    {"DropBackgroundScale", DropBackgroundScale},
    {"DropSkypeButtons", DropSkypeButtons},
    {"RepairTopicMetaTags", RepairTopicMetaTags},
    {"ConvertPayPal1To2", ConvertPayPal1To2},
    {"RebuildPictureCaptcha", RebuildPictureCaptcha},
    {"CopyShopPictures", CopyShopPictures},
    {"ConvertPayPalPillButton", ConvertPayPalPillButton},
    {"ConvertLineBreaks", ConvertLineBreaks},
    {"CopyFonts", CopyFonts},
    {"RefreshLanguageFlags", RefreshLanguageFlags},
    {"StampVersion", StampVersion},
};

QStringList SiteConvertStepNames()
{
    QStringList names;
    for (const TConvertStep &step : ConvertSteps)
        names << QString::fromLatin1(step.name);
    return names;
}

void TQxSite::Check()
{
    if (!FXMLData)
        return;
    FConversionNotice.clear();
    TConvert convert{*this, *FXMLData, ProgramFileVersion(), 0};

    // The conversion rewrites a document of an older major version for good once the site is
    // saved: its original stays beside it so that the user can go back.
    if (GetSiteMajorVersion() < SiteMajorVersion(convert.version) &&
        QFileInfo(FSiteFileName).isFile()) {
        const QString backup = FSiteFileName + QStringLiteral(".pre13.bak");
        if (!QFileInfo::exists(backup))
            QFile::copy(FSiteFileName, backup);
    }

    for (const TConvertStep &step : ConvertSteps) {
        BeforeStep(step.name);
        step.run(convert);
    }
}

void TQxSite::CheckAndUpdateTopicGroupErrors()
{
    if (!FTopicList)
        return;
    const QList<TQxTopic *> &topics = FTopicList->Topics();
    for (int i = 0; i < topics.size(); ++i) {
        TQxTopic *topic = topics.at(i);
        if (topic->ParentTopicUID().isEmpty() || topic->GetParentTopic())
            continue;
        QString group;
        for (int j = i - 1; j >= 0; --j) {
            if (topics.at(j)->GetType() == QLatin1StringView("group")) {
                group = topics.at(j)->GetTopicUID();
                break;
            }
        }
        topic->SetParentTopicUID(group);
    }
}

void TQxSite::ImportOldUsers()
{
    const QString oldFile = FDirData + QStringLiteral("webusers.ini");
    if (!QFileInfo(oldFile).isFile())
        return;
    // The old file goes whatever happens: it is read only once.
    struct TDeleteOld
    {
        QString file;
        ~TDeleteOld() { QFile::remove(file); }
    } deleteOld{oldFile};

    const QStringList lines = ReadTextFile(oldFile).split(QStringLiteral("\r\n"));
    if (lines.size() < 4 || !lines.at(0).startsWith(u'[') || !lines.at(2).startsWith(u'['))
        return;
    QString output;
    for (int i = 3; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const qsizetype equal = line.indexOf(u'=');
        if (equal < 1 || equal == line.size() - 1)
            continue;
        const qsizetype blank = line.indexOf(u' ');
        const QString cut = blank < 0 ? line : line.left(blank);
        QString values = cut.mid(equal + 1);
        values.replace(u',', QStringLiteral("{COMSEP}"));
        values.replace(u'=', QStringLiteral("{EQUSEP}"));
        output += line.left(equal + 1) + values + QStringLiteral("\r\n");
    }
    if (!output.isEmpty())
        WriteTextFile(FDirData + QStringLiteral("useraccounts.ini"), output);
}

QString TQxSite::ConvertOldText(const QString &text, bool removeHtmlBlocks)
{
    QString result = text;
    if (removeHtmlBlocks) {
        for (const auto &[open, close] :
             {std::pair{"<html>", "</html>"}, std::pair{"<HTML>", "</HTML>"}}) {
            if (result.contains(QLatin1StringView(open)))
                result = ReplaceBetween(result, QLatin1StringView(open), QLatin1StringView(close),
                                        QString(), true);
        }
    }
    if (result.contains(QLatin1StringView("%QX-"))) {
        static const char *const macros[] = {
            "%QX-SEARCH%",    "%QX-SHOPCART%",     "%QX-CALENDAR%",
            "%QX-LANGBAR%",   "%QX-FAVORITE-BTN%", "%QX-FAVORITE-LINK%",
            "%QX-RSS-SMALL%", "%QX-RSS-NORMAL%",   "%QX-RSS-LARGE%"};
        for (const char *macro : macros)
            result.remove(QLatin1StringView(macro));
    }
    const QString mark = QString(4, QChar(0x00B2));
    result.replace(QStringLiteral("http://"), mark, Qt::CaseInsensitive);
    result = StripTextMarkup(result);
    result.replace(mark, QStringLiteral("http://"), Qt::CaseInsensitive);
    return result;
}

QString SiteFileNameForVersion(int major)
{
    if (major < 1 || major > 13)
        return QString();
    if (major <= 3)
        return QStringLiteral("site.xml");
    return QStringLiteral("site%1.xml").arg(major);
}

QString CurrentSiteFileName(const QString &oldPath)
{
    const qsizetype slash = std::max(oldPath.lastIndexOf(u'/'), oldPath.lastIndexOf(u'\\'));
    const QString folder = oldPath.left(slash + 1);
    QString name = oldPath.mid(slash + 1);
    // "site.xml" is the name of versions 1 to 3; then one name per version up to 12.
    for (int major = 3; major <= 12; ++major) {
        const QString oldName = SiteFileNameForVersion(major);
        if (!name.contains(oldName))
            continue;
        const qsizetype at = name.indexOf(oldName, 0, Qt::CaseInsensitive);
        name.replace(at, oldName.size(), SiteFileNameForVersion(13));
        return folder + name;
    }
    return oldPath;
}

QString RemoveObsoleteMacros(const QString &text)
{
    if (!text.contains(QLatin1StringView("%QX-")))
        return text;
    static const char *const macros[] = {
        "%QX-DATE%",      "%QX-ML%",         "%QX-SEARCH%",       "%QX-SHOPCART%",
        "%QX-CALENDAR%",  "%QX-LANGBAR%",    "%QX-FAVORITE-BTN%", "%QX-FAVORITE-LINK%",
        "%QX-RSS-SMALL%", "%QX-RSS-NORMAL%", "%QX-RSS-LARGE%",
    };
    QString result = text;
    for (const char *macro : macros)
        result.remove(QLatin1StringView(macro));
    return result;
}
