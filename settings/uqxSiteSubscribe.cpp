// The subscribe pop-up: the window that invites the site's visitors to join its mailing list.
#include "model/uqxSite.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "settings/uqxSettings.h"

#include <QRegularExpression>

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteSubscribe.def"
#include "model/uqxRowsEnd.h"

// Texts

// A shop invites with an offer; any other site with its newsletter. The percent sign of the offer
// is plain text, not a format directive, so that each language may write the figure its own way.
QString TQxSite::SubscribePopupTitle() const
{
    const QString def =
        // xgettext:no-c-format
        IsPriceUsed() ? _("Don't leave without getting 15% off") : _("Subscribe to our newsletter");
    return QxSettings::GetOr(*this, kRowSubscribePopupTitle, def);
}

QString TQxSite::SubscribePopupMessage() const
{
    const QString def = IsPriceUsed()
                            // xgettext:no-c-format
                            ? _("Join our club to get 15% off your purchase. Offer valid until "
                                "12/31")
                            : _("Leave us your email address to be informed each month of our "
                                "latest news and upcoming events");
    return QxSettings::GetOr(*this, kRowSubscribePopupMessage, def);
}

// Numbers typed by the user

// The text as a whole number of 0 or more (blanks around it allowed); false for any other text.
// A width, a delay or a number of days below 0 means nothing to the pop-up.
static bool WholeNumber(const QString &text, int &value)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return false;
    bool ok = false;
    value = trimmed.toInt(&ok);
    return ok;
}

// Stores Value as a number of pixels ("350", "350PX" and "350px" all give "350px"); a text that
// is no number stores the current value again, so the pop-up always gets a width it can use.
static void SetPixelWidth(TQxSite &site, const QxSettings::TRow<QxSettings::TKind::String> &row,
                          const QString &current, const QString &Value)
{
    if (Value == current)
        return;
    QString rest = Value;
    const qsizetype px = rest.indexOf(QLatin1String("px"), 0, Qt::CaseInsensitive);
    if (px >= 0)
        rest.remove(px, 2);
    int number = 0;
    QxSettings::Set(site, row,
                    WholeNumber(rest, number) ? QString::number(number) + QStringLiteral("px")
                                              : current);
}

// Stores Value as a number in decimal ("007" gives "7"); any other text stores the current value
// again.
static void SetWholeNumber(TQxSite &site, const QxSettings::TRow<QxSettings::TKind::String> &row,
                           const QString &current, const QString &Value)
{
    if (Value == current)
        return;
    int number = 0;
    QxSettings::Set(site, row, WholeNumber(Value, number) ? QString::number(number) : current);
}

void TQxSite::SetSubscribePopupWidth(const QString &Value)
{
    SetPixelWidth(*this, kRowSubscribePopupWidth, SubscribePopupWidth(), Value);
}

void TQxSite::SetSubscribeImgWidth(const QString &Value)
{
    SetPixelWidth(*this, kRowSubscribeImgWidth, SubscribeImgWidth(), Value);
}

void TQxSite::SetSubscribeTriggerSeconds(const QString &Value)
{
    SetWholeNumber(*this, kRowSubscribeTriggerSeconds, SubscribeTriggerSeconds(), Value);
}

void TQxSite::SetSubscribeFrequencyDays(const QString &Value)
{
    SetWholeNumber(*this, kRowSubscribeFrequencyDays, SubscribeFrequencyDays(), Value);
}

// End date

// Until a date is chosen the pop-up runs for one more day, counted from each read.
TDateTime TQxSite::SubscribeEndDate() const
{
    return QxSettings::GetOr(*this, kRowSubscribeEndDate, Now() + 1.0);
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteSubscribeRows[] = {
#include "model/rows/uqxSiteSubscribe.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteSubscribe{u"SiteSubscribe", QxSettings::TBase::Site,
                                        kSiteSubscribeRows};
