// The content-driven steps of the merge, each written in place here as its content is made.
#include "generator/pages/uqxPagePhases.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/pages/uqxTrackers.h"
#include "generator/site/uqxISFiles.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

using namespace Qt::StringLiterals;

// The customer accounts page of a site whose visitors log in. A publication makes it a PHP page:
// the accounts templates fill its start block and its account area, and their server scripts
// are laid in "_iserv/accounts/". A preview or an exported template cannot run them, so the page
// shows a login form whose buttons only say so.

static bool IsAccountsPageOfLogin(const TQxPageMerge &merge)
{
    return merge.Run.topic.IsPfn(6) && merge.Site.IsLoginUsed();
}

// One leading and one trailing ch removed; a text of one character stays as it is, so that a
// stored list of a lone separator can be told from an empty one.
static QString TrimOneChar(const QString &text, QChar ch)
{
    if (text.size() <= 1)
        return text;
    QString result = text;
    if (result.startsWith(ch))
        result.remove(0, 1);
    if (result.endsWith(ch))
        result.chop(1);
    return result;
}

// The countries whose states the account forms ask for, as "BR;CA;" (each code followed by ";").
static QString AccountStateCountries(const TQxSite &site)
{
    const QString stored = QxSettings::Get(site, TQxSite::kRowStateCountries);
    QString list = TrimOneChar(stored, u';');
    if (list == u";"_s)
        return QString();
    if (!list.endsWith(u';'))
        list += u';';
    return list;
}

// The text before its first occurrence of what, without that occurrence, then trimmed.
static QString WithoutFirst(QString text, const QString &what)
{
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.remove(at, what.size());
    return text.trimmed();
}

// The field of the person titles message (1 to 3), without the note a title may carry after
// "((".
static QString PersonTitle(const TQxSite &site, int field)
{
    const QStringList fields = (u'|' + site._LC(u"Form field person titles"_s) + u'|').split(u'|');
    QString title = fields.value(field);
    const qsizetype note = title.indexOf(u"(("_s);
    if (note >= 0)
        title.truncate(note);
    return title;
}

// The digits of a stored count; fallback when it holds none.
static QString CountLiteral(const QString &stored, int fallback)
{
    bool ok = false;
    const int value = stored.trimmed().toInt(&ok);
    return QString::number(ok && value >= 0 ? value : fallback);
}

// The start block: the accounts scripts' settings and texts of the language being generated,
// each placeholder filled at its first occurrence still in the template, in this order.
static QString AccountStartBlock(TQxPageMerge &merge, const QString &templateText)
{
    TQxGenerator &gen = merge.Gen;
    TQxSite &site = merge.Site;
    TQxPhpTemplate block(templateText);
    const auto text = [&block](const char *placeholder, const QString &value) {
        block.First(QLatin1String(placeholder), EncodePHPLiteral(value));
    };
    const auto flag = [&block](const char *placeholder, bool value) {
        block.First(QLatin1String(placeholder), PhpBool(value));
    };
    const auto message = [&text, &site](const char *placeholder, const char *id) {
        text(placeholder, site._LC(QLatin1String(id)));
    };

    block.First(u"%PWD_MIN_LEN%"_s, CountLiteral(site.AccountMinPwdLength(), 6));
    // The site secret derives from the unique id, and the administrator logs in with the hash
    // of config.php: the page, which any visitor may fetch as source by a server fault, holds
    // neither.
    block.First(u"%PASS_PHRASE%"_s, u"''"_s);
    text("%ADMIN_LOGIN%", site.ISAdminLogin() + u"!="_s);
    block.First(u"%ADMIN_PWD%"_s, u"''"_s);
    text("%ADMIN_LANG%", GetUILanguage());
    text("%ADMIN_EMAIL%", site.OrderFormEmail());
    text("%LANG%", gen.Lang());
    text("%SITE_URL%", site.GetAbsoluteURL() + u'/');
    text("%SITE_NAME%", site.Name());
    text("%DEFAULT_COUNTRY%", site.SC_StoreCnt());
    text("%SALE_COUNTRIES%", site.SC_CountryList());
    text("%STATE_COUNTRIES%", AccountStateCountries(site));
    flag("%USDATE_USED%", site.UserDateFormat() == u"mm/dd/yyyy"_s);
    flag("%TITLE_USED%", site.OrderFormPersonTitleRequired());
    flag("%PHONE_USED%", site.OrderFormPhoneRequired());
    flag("%PHONE_MANDATORY%", site.OrderFormPhoneMandatory());
    flag("%COMPANY_USED%", site.OrderFormCompanyRequired());
    flag("%USE_BILLING%", site.OrderFormBillingUsed());
    text("%CURRENCY_FMT%", ISCurrencyFormat(site));
    text("%DECIMAL_SYMB%", site.SiteDecimalSeparator());
    block.First(u"%DECIMAL_NB%"_s, QString::number(site.SiteCurrencyDecimals()));
    text("%CHECKOUT_PAGE%", gen.PageFN(TQxPageRef::Special(1)));

    QString terms = site._LC(u"Terms of sales confirmation text"_s);
    const QString tos = site.GetTermsOfSaleLink(true);
    for (const QString &marker : {u"%QX-TOS%"_s, u"%QX-CDV%"_s}) {
        const qsizetype at = terms.indexOf(marker);
        if (at >= 0)
            terms.replace(at, marker.size(), tos);
    }
    const qsizetype privacy = terms.indexOf(u"%QX-PRIVACY%"_s);
    if (privacy >= 0)
        terms.replace(privacy, 12, site.GetPrivacyPolicyLink(true));
    text("%ACCEPT_TERMS%", terms);
    text("%CONTINUE_ORDER%", WithoutFirst(site._LC(u"Shopcart next step button"_s), u">"_s));

    const bool coupons = site.SC_RebatesEnabled() && site.UseAccountCoupons();
    flag("%USE_COUPONS%", coupons);
    text("%REB_COUPONS_SALT%",
         coupons ? MakeAlphaCode(6, u"rebate"_s + site.UniqueID()) : QString());
    flag("%REB_COUPONS_SENS%", site.RebateSensitive());
    flag("%DEMO_TEMPLATE%", false);
    flag("%DEBUG%", false);
    flag("%SENDMAIL%", true);
    flag("%NOTIFY_RECEIVED_ORDER%", site.UseAccountOrdersNotification());
    flag("%DEACTIVATE_NEW_ACCOUNTS%", site.NewAccountDisabled());

    static const char *const kCustomerFields[][2] = {
        {"%USER_FIRSTNAME%", "Customer first name prompt"},
        {"%USER_LASTNAME%", "Customer last name prompt"},
        {"%USER_COMPANY%", "Customer company name prompt"},
        {"%USER_ADDRESS%", "Customer address prompt"},
        {"%USER_CITY%", "Customer city prompt"},
        {"%USER_ZIP%", "Customer postal code prompt"},
        {"%USER_STATE%", "Customer state prompt"},
        {"%USER_COUNTRY%", "Customer country prompt"},
        {"%USER_PHONE%", "Customer phone prompt"},
        {"%USER_EMAIL%", "Customer email prompt"},
    };
    for (const auto &field : kCustomerFields)
        message(field[0], field[1]);
    text("%USER_MR%", PersonTitle(site, 1));
    text("%USER_MRS%", PersonTitle(site, 2));
    text("%USER_MISS%", PersonTitle(site, 3));

    message("%LOGIN_TITLE%", "Login title");
    message("%BILLING%", "Billing information title");
    message("%BILLING_CHK_LABEL%", "Customer shipping info checkbox label");
    QString confirm = site._LC(u"Form field second time confirmation label"_s);
    const qsizetype s = confirm.indexOf(u"{S}"_s);
    if (s >= 0)
        confirm.replace(s, 3, u"%s"_s);
    text("%CONFIRM%", confirm);
    message("%LOGIN_TITLE%", "Log in link");
    message("%TOTAL%", "Total");
    text("%DISCOUNT%", WithoutFirst(site._LC(u"Item order rebate label"_s), u":"_s));
    text("%PASSWORD%", WithoutFirst(site._LC(u"Enter password label"_s), u":"_s));
    message("%TOTAL%", "Total");

    static const char *const kMessages[][2] = {
        {"%WELCOME%", "Welcome"},
        {"%LOST_PWD%", "Lost password"},
        {"%NEW_PWD%", "New password"},
        {"%NEW_EMAIL%", "New email"},
        {"%NEW_USER%", "New user"},
        {"%CREATE_ACCOUNT_NOW%", "Create account now"},
        {"%CREATE_ACCOUNT_OK%", "Create account ok"},
        {"%CREATE_ACCOUNT_KO%", "Create account ko"},
        {"%LOGIN_TITLE%", "Login title"},
        {"%LOGIN_INTRO%", "Login intro"},
        {"%LOGIN_EMAIL%", "Login email"},
        {"%LOGIN_ERROR%", "Login error"},
        {"%LOGOUT_BUTTON%", "Logout button"},
        {"%CANCEL%", "Cancel"},
        {"%CONFIRM_ORDER_CANCEL%", "Confirm order cancel"},
        {"%CONFIRM_ORDER_RECEIPT%", "Confirm order receipt"},
        {"%RESET_PWD%", "Reset password"},
        {"%PWD_CHANGED%", "Password changed"},
        {"%REACTIVATE_COUPON%", "Reactivate coupon"},
        {"%DEMO_MSG%", "Demo message"},
        {"%CONFIRM_ACTION%", "Confirm action"},
        {"%EMAIL_SENT%", "Email sent"},
        {"%EMAIL_LINK_CONFIRM%", "Email link confirm"},
        {"%PWD_LINK_CONFIRM%", "Password link confirm"},
        {"%NEW_USER_LINK_CONFIRM%", "New user link confirm"},
        {"%ACTION_SUCCESS%", "Action success"},
        {"%ACTION_FAILURE%", "Action failure"},
        {"%UPDATE%", "Update"},
        {"%LOGIN_IDS%", "Login IDs"},
        {"%PWD_DIFFERENT%", "Passwords different"},
        {"%MORE_INFO%", "More details"},
        {"%ACCOUNT_INFO%", "Account info"},
        {"%CHANGE_ADDR%", "Change address"},
        {"%CHANGE_PWD%", "Change password"},
        {"%CHANGE_EMAIL%", "Change email"},
        {"%COUPONS%", "Coupons"},
        {"%COUPON_CODE%", "Coupon code"},
        {"%EXPIRATION%", "Expiration"},
        {"%DESCRIPTION%", "Description"},
        {"%NO_COUPON%", "No coupon"},
        {"%ORDER%", "Order"},
        {"%ORDERS%", "Orders"},
        {"%NO_ORDER%", "No order"},
        {"%STATUS%", "Status"},
        {"%SUMMARY%", "Summary"},
        {"%PAYMENT_WAIT%", "Payment wait"},
        {"%PAYMENT_OK%", "Payment ok"},
        {"%PREPARING%", "Preparing"},
        {"%PICKUP_READY%", "Pickup ready"},
        {"%SHIPPED%", "Shipped"},
        {"%DELIVERED%", "Delivered"},
        {"%RECEIVED%", "Received"},
        {"%CANCELED%", "Canceled"},
        {"%NEW_COUPON%", "New coupon"},
        {"%ADD_COUPON%", "Add coupon"},
        {"%ADMIN_LOG_MSG%", "Admin log"},
        {"%BACKOFFICE_ACCESS%", "Backoffice access"},
        {"%CONFIRM_DEL_COUPON%", "Confirm delete coupon"},
        {"%CREATE_ACCOUNT_REQUEST%", "Create account request title"},
        {"%CHANGE_EMAIL_REQUEST%", "Change email request title"},
        {"%RESET_PWD_REQUEST%", "Reset password request title"},
        {"%CONFIRM_REQUEST_MSG%", "Confirm request message"},
    };
    for (const auto &entry : kMessages)
        message(entry[0], entry[1]);

    const QString cartId = site.GetSC_UID();
    text("%COOKIE_SC2STEP%", cartId + u"-sc2step"_s);
    text("%COOKIE_ACCOUNT_INF%", cartId + u"-account_inf"_s);
    return block.Text();
}

// A file of the accounts template folder as text; empty when it is missing.
static QString ReadAccountTemplate(const QString &folder, const QString &name)
{
    try {
        return ReadTextFileEnc(folder + name, TEncoding::UTF8);
    } catch (const std::exception &) {
        // An unreadable template is a missing one: the page is still written.
        return QString();
    }
}

// Inserts what before the first occurrence of marker, in any letter case; nothing without one.
static void InsertBefore(QString &page, const QString &marker, const QString &what)
{
    const qsizetype at = page.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at >= 0)
        page.insert(at, what);
}

static const QString kTopicInner = u"<div id=\"topic-inner\">"_s;

// The published accounts page: its server scripts laid afresh in "_iserv/accounts/", its start
// block in front of the page, its account area at the top of the content, and the scripts the
// area needs that the page does not load yet.
static void PublishAccountsPage(TQxPageMerge &merge)
{
    const QString templates = IServTemplatesFolder() + u"accounts/"_s;
    const QString target = merge.Site.FDirOutput + u"_iserv/accounts/"_s;
    // Files of an older publication must not outlive their templates.
    if (!EmptyFolder(target))
        QDir().mkpath(target);
    try {
        CopyFindFiles(templates, u"*.*"_s, target);
        const QString locale = QxMainServices().DataDir() + u"locale/"_s;
        CopyFindFiles(locale, u"countries-*.txt"_s, target, true);
        CopyFindFiles(locale, u"states-*.txt"_s, target, true);
    } catch (const std::exception &) {
        // The page is still written; the next publication copies again.
    }
    DeleteFiles(target + u"*.phpx"_s);
    // The contract of the templates is for their authors, not for the web host.
    QFile::remove(target + u"README.md"_s);
    // The administration's view is a template the shop's server scripts fill in and write
    // there themselves; the data folder holds it enciphered.
    QFile::remove(target + u"bo.php"_s);

    const QString start =
        AccountStartBlock(merge, ReadAccountTemplate(templates, u"_account_start.phpx"_s));
    const QString area = ReadAccountTemplate(templates, u"_account.phpx"_s);
    QString page = merge.Page;
    const qsizetype inner = page.indexOf(kTopicInner);
    if (inner >= 0)
        page.insert(inner + kTopicInner.size(), area);

    // The start block is PHP whose literals hold the site's messages: a message that names a
    // script or ends a style block must neither stand for the page's markup nor receive it.
    const auto lacks = [&page](const QString &what) {
        return !page.contains(what, Qt::CaseInsensitive);
    };
    if (lacks(u"/colorbox.css"_s)) {
        const qsizetype style = page.indexOf(u"</style>"_s, 0, Qt::CaseInsensitive);
        if (style >= 0)
            page.insert(style + 8, u"<link rel=\"stylesheet\" media=\"screen\" "
                                   "href=\"_scripts/colorbox/colorbox.css\">"_s);
    }
    static const char *const kScripts[][2] = {
        {"jquery/jquery.min.js", "_scripts/jquery/jquery.min.js"},
        {"/jquery.colorbox-min.js", "_scripts/colorbox/jquery.colorbox-min.js"},
        {"/jquery.ckie.min.js", "_scripts/cookie/jquery.ckie.min.js"},
        {"/qxsc.shopcart.js", "_qxsc/qxsc.shopcart.js"},
        {"/qxsc.checkout.js", "_qxsc/qxsc.checkout.js"},
    };
    // Each goes right before the cart count function, so they keep this order before it.
    for (const auto &script : kScripts) {
        if (lacks(QLatin1String(script[0])))
            InsertBefore(page, u"<script>function ucc(){"_s,
                         u"<script src=\""_s + QLatin1String(script[1]) + u"\"></script>"_s);
    }
    merge.Page = start + page;
}

// The demonstration form's layout and its eye button, which shows or hides the password.
static const QString kAccountsFormScript =
    uR"JS((function(){var s=document.createElement("style");s.textContent=)JS"
    uR"JS("ul.arrowlist{list-style:none;display:inline-block;text-align:left;margin:0;padding:0})JS"
    uR"JS(ul.arrowlist li{position:relative;margin:.3em 0;padding-left:1.6em})JS"
    uR"JS(ul.arrowlist li:before{content:\"\\21AA\";position:absolute;left:0})JS"
    uR"JS(table.table-hover tbody tr:hover td{background-color:#eef4fb})JS"
    uR"JS(.btn-xs{padding:1px 6px;font-size:12px;line-height:1.5})JS"
    uR"JS(@media (max-width:700px){.hide700{display:none!important}}.table-auto{width:auto})JS"
    uR"JS(.mb0{margin-bottom:0!important}.mb1{margin-bottom:.5em!important})JS"
    uR"JS(.mb2{margin-bottom:1em!important})JS"
    uR"JS(input:focus,select:focus,textarea:focus,button:focus{outline:2px solid )JS"
    uR"JS(hsl(209,100%,60%);outline-offset:1px}select:required:invalid{color:#888})JS"
    uR"JS(.xinput-fullwidth{width:100%;box-sizing:border-box}";document.head.appendChild(s)})();)JS"
    uR"JS(function showHidePassword(ctt,e){[ctt,ctt+"2"].forEach(function(id){)JS"
    uR"JS(var f=document.getElementById(id);if(f)f.type=f.type==="password"?"text":"password"});)JS"
    uR"JS(var i=e.querySelector(".fa-eye,.fa-eye-slash")||e;i.classList.toggle("fa-eye");)JS"
    uR"JS(i.classList.toggle("fa-eye-slash")})JS"_s;

// CR LF, CR and LF each as "<br>": the messages of the page are written as markup.
static QString LineBreaksAsBr(QString text)
{
    text.replace(u"\r\n"_s, u"<br>"_s);
    text.replace(u'\r', u"<br>"_s);
    text.replace(u'\n', u"<br>"_s);
    return text;
}

// The login form of the page, where its buttons only show message (a script string).
static QString AccountsDemoForm(TQxSite &site, const QString &message)
{
    const auto html = [&site](const char *id) {
        return HTMLEscapeText(site._LC(QLatin1String(id)), u"<br>"_s);
    };
    // The handler's code is an attribute value: the message literal is escaped once more for
    // it, which a single-quoted string alone would not survive (a double quote ends the
    // attribute).
    const QString alert =
        HTMLEscapeAttr(u"alert("_s + EncodeJSONString(message) + u");return false;"_s);
    const QString email = site._LC(u"Customer email prompt"_s);
    QString password = site._LC(u"Enter password label"_s);
    const qsizetype colon = password.indexOf(u':');
    if (colon >= 0)
        password.remove(colon, 1);
    const QString newUser = site._LC(u"New user"_s) + u' ' + site._LC(u"Create account now"_s);

    QString form = u"<h1 style=\"text-align:center\">"_s + html("Login title") +
                   u"</h1><form method=\"post\" class=\"form-vertical\" "
                   "style=\"text-align:center;margin:1em;\" onsubmit=\""_s +
                   alert + u"\"><p>"_s + html("Login intro") + u"</p>"_s;
    form +=
        u"<div style=\"display: inline-block;\"><div style=\"text-align: left;width: "
        "max-content;\"><input class=\"input-xlarge\" type=\"email\" required placeholder=\""_s +
        HTMLEscapeAttr(email) + u"\" title=\""_s + HTMLEscapeAttr(email) +
        u"\" name=\"account_login\" style=\"height:auto;\" /><br>"_s;
    form += u"<input class=\"input-xlarge\" type=\"password\" required placeholder=\""_s +
            HTMLEscapeAttr(password) + u"\" title=\""_s + HTMLEscapeAttr(password) +
            u"\" name=\"account_password\" id=\"account_password\" minlength=\"6\" "
            "style=\"height:auto;\" />"_s;
    // The eye only switches the field: its link must not load the page again.
    form += u"<div style=\"display: inline;vertical-align: middle;padding: 0 0 0 8px;\">"
            "<a href=\"\" style=\"font-size:20px\" "
            "onclick=\"showHidePassword('account_password', this);return false;\"><i "
            "class=\"fa fa-eye-slash\" style=\"vertical-align:top;padding-top:4px;\"></i></a>"
            "</div></div></div><br>"_s;
    form += u"<input class=\"btn btn-primary\" type=\"submit\" name=\"Submit\" value=\""_s +
            HTMLEscapeAttr(site._LC(u"Log in link"_s)) + u"\" /><br><br>"_s;
    // A script address would decode "%" escapes of the message before it runs: the links show
    // it from a handler instead.
    const auto item = [&alert](const QString &label) {
        return u"<li><a href=\"#\" onclick=\""_s + alert + u"\">"_s +
               HTMLEscapeText(label, u"<br>"_s) + u"</a></li>"_s;
    };
    form += u"<ul class=\"arrowlist\">"_s + item(newUser) + item(site._LC(u"Reset password"_s)) +
            u"</ul></form>"_s;
    form += u"<br><br><br><script>"_s + kAccountsFormScript + u"</script>"_s;
    return form;
}

void MakeAccountsPage(TQxPageMerge &merge)
{
    TQxGenerator &gen = merge.Gen;
    if (gen.Design())
        return;
    if (gen.Publish() && !gen.ExportTemplate()) {
        // What older publications left of account pages is taken away by the build, once per
        // language: a page that looked for them would read the whole output folder.
        if (IsAccountsPageOfLogin(merge))
            PublishAccountsPage(merge);
        return;
    }
    if (!IsAccountsPageOfLogin(merge))
        return;
    const QString message =
        gen.ExportTemplate()
            ? merge.Site._LC(u"Demo message"_s)
            : _("This feature is not available in preview mode. You need to publish your "
                "website in order to use it.");
    const qsizetype inner = merge.Page.indexOf(kTopicInner);
    if (inner >= 0)
        merge.Page.insert(inner + kTopicInner.size(),
                          AccountsDemoForm(merge.Site, LineBreaksAsBr(message)));
}

QString SearchPageAnalyticsHtml(TQxPageMerge &merge)
{
    return GetAnalyticsHtml(merge.Gen);
}

QString SearchPagePixelHtml(TQxPageMerge &merge)
{
    return GetFacebookPixelHtml(merge.Gen);
}
