/*
 * Supplies the choice lists, the default state and the enabling rules for placing a paragraph's
 * background picture. It works on a plain structure of control values, which BkgImgPosEnablers
 * reads and ResetBkgImgPos overwrites in place. The fixed lists are function-local statics, built
 * on the first call and handed out by reference, while the translated texts are put together anew
 * on each call.
 */
#include "editor/dialogs/uqxBkgImgPos.h"

#include "locale/uqxTranslate.h"

using namespace Qt::StringLiterals;

const QStringList &BkgImgSizeEntries()
{
    static const QStringList entries = {QString(), u"cover"_s, u"contain"_s,  u"auto"_s,
                                        u"50%"_s,  u"100%"_s,  u"100% 100%"_s};
    return entries;
}

const QStringList &BkgImgRepeatEntries()
{
    static const QStringList entries = {QString(),      u"repeat"_s, u"repeat-x"_s, u"repeat-y"_s,
                                        u"no-repeat"_s, u"space"_s,  u"round"_s};
    return entries;
}

const QStringList &BkgImgSpacingUnits()
{
    static const QStringList entries = {u"px"_s, u"em"_s, u"vh"_s, u"vw"_s, u"vmin"_s, u"vmax"_s};
    return entries;
}

const QStringList &BkgImgAsideWidths()
{
    // The lambda runs once, at the first call, and gives ten entries: "10%", "20%" and so on to
    // "100%".
    static const QStringList entries = [] {
        QStringList widths;
        for (int w = 10; w <= 100; w += 10)
            widths << QString::number(w) + u'%';
        return widths;
    }();
    return entries;
}

const QStringList &BkgImgEffects()
{
    static const QStringList entries = {
        QString(),      u"fade-left"_s,  u"fade-right"_s,  u"fade-up"_s,    u"fade-down"_s,
        u"zoom-in"_s,   u"zoom-out"_s,   u"flip-left"_s,   u"flip-right"_s, u"flip-up"_s,
        u"flip-down"_s, u"slide-left"_s, u"slide-right"_s, u"slide-up"_s,   u"slide-down"_s};
    return entries;
}

QStringList BkgImgBlendWidthEntries()
{
    return {_("Automatic") + u"=fit-content"_s, _("Mini") + u"=min-content"_s,
            _("Max. length") + u'='};
}

TQxBkgImgPosEnablers BkgImgPosEnablers(const TQxBkgImgPosControls &controls)
{
    TQxBkgImgPosEnablers e;
    e.Aside = controls.rbtOutsideParag;
    e.Center = controls.rbtInsideParag;
    // A blend mode left above 0 has no effect here while the paragraph stands beside the picture.
    e.BlendOptions = e.Center && controls.cbxBlendMode > 0;
    return e;
}

void ResetBkgImgPos(TQxBkgImgPosControls &c)
{
    // The nine position flags are written together so that the centre alone stays true.
    c.rbtLeft = c.rbtRight = c.rbtLeftTop = c.rbtLeftBottom = false;
    c.rbtCenterTop = c.rbtCenterBottom = c.rbtRightTop = c.rbtRightBottom = false;
    c.rbtCenter = true;
    c.rbtInsideParag = true;
    c.rbtOutsideParag = false;
    c.cbxSize = u"cover"_s;
    c.cbxRepeat = u"no-repeat"_s;
    c.cbxAsidePos = 0;
    c.cbxAsideWidth = u"50%"_s;
    c.cbxBlendMode = 0;
    c.chkBlendOpacity = false;
    c.cbxBlendWidth = 0;
}

QString BkgImgPosHint(int row, int column)
{
    const QString word = column == 0 ? _("Left") : column == 1 ? _("Centered") : _("Right");
    if (row == 1)
        return word;
    // Row 0, column 2 gives "Right Top"; a row other than 0 and 1 counts as the bottom one.
    return word + u' ' + (row == 0 ? _("Top") : _("Bottom"));
}
