/*
 * Builds the slider dialog's interval and zoom lists and finds the row of a stored value by
 * searching those same lists.
 */
#include "editor/theme/uqxSliderOptions.h"

#include "SharedUni/sNKUtilsOS.h"
#include "editor/theme/fqxCaptionValueList.h"
#include "locale/uqxTranslate.h"

using namespace Qt::StringLiterals;

QStringList SliderIntervalEntries()
{
    QStringList entries;
    for (int s = 1; s <= 10; ++s)
        entries << QString::number(s);
    for (int s = 20; s <= 60; s += 10)
        entries << QString::number(s);
    entries << u"9999"_s;
    return entries;
}

int SliderIntervalRow(int milliseconds)
{
    // Integer division drops the fraction: 2500 becomes "2" at row 1, while 500 becomes "0", which
    // has no entry and gives -1.
    return int(SliderIntervalEntries().indexOf(QString::number(milliseconds / 1000)));
}

QStringList SliderZoomEntries()
{
    return {UpperFirstChar(_("none")) + u'=', _("Zoom-out=zoom-out"), _("Zoom-in=zoom-in")};
}

int SliderZoomRow(const QString &zoomEffect)
{
    return qMax(0, TQxCaptionValueList::IndexOfValue(SliderZoomEntries(), zoomEffect));
}
