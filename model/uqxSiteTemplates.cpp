// New sites from the default template or a user template, adapted to the user's country.
#include "model/uqxSite.h"

QString TQxSite::CreateNewSite(const QString &, const QString &) { return {}; }
QString TQxSite::NewSiteFolderName(const QString &, const QString &) { return {}; }
void TQxSite::GetSitesTplList(QStringList &sl) { sl.clear(); }
bool TQxSite::CheckTemplateVer(const QString &) { return false; }
void TQxSite::UpdateTemplateData() {}
