// The texts of a site that exist once per language, and the language operations built on them.
#include "model/uqxSite.h"

void TQxSite::EnumLocStrings(QList<TLocString> &sl, bool) { sl.clear(); }
void TQxSite::FillLanguageList(QStringList &sl) const { sl.clear(); }
void TQxSite::RemoveLanguage(const QString &) {}
void TQxSite::ConvertToMonoLang(const QString &) {}
