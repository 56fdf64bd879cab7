// The values of the share box's own links, which the theme reads and the GC keeps.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxThemeWidget.def"
#include "model/uqxRowsEnd.h"

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kThemeWidgetRows[] = {
#include "model/rows/uqxThemeWidget.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ThemeWidget{u"ThemeWidget", QxSettings::TBase::Element,
                                                 kThemeWidgetRows};
