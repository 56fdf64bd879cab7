// The site's languages: the language being generated, its message catalogues, and the topic's
// forwards to them.
#include "model/uqxElementRows.h"
#include "model/uqxSite.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "media/uqxMediaLib.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"

#include <QFileInfo>

#include <stdexcept>

// An unreadable catalogue counts as a missing one: its messages fall back to the other texts
// instead of stopping the opening or the generation of the site.
static QString ReadCatalogue(const QString &fileName)
{
    try {
        return ReadTextFile(fileName);
    } catch (const std::runtime_error &) {
        return {};
    }
}

// Per-language values

QString TQxSite::ReadLocStringISO639Ext(const QString &iso639Ext, const TXMLTag *tag,
                                        const QString &path, const QString &defValue,
                                        bool bIsAttr) const
{
    if (!tag)
        return defValue;
    if (bIsAttr) {
        const QString value = tag->GetAttr(path + iso639Ext);
        return value.isEmpty() ? tag->GetAttr(path) : value;
    }
    // An empty value of a language stands for the main language's value.
    const QString value = tag->ReadString(path + iso639Ext, QString());
    return value.isEmpty() ? tag->ReadString(path, defValue) : value;
}

QString TQxSite::ReadLocString(const TXMLTag *tag, const QString &path, const QString &defValue,
                               bool bIsAttr) const
{
    return ReadLocStringISO639Ext(FML_LangISO639Ext, tag, path, defValue, bIsAttr);
}

void TQxSite::WriteLocString(TXMLTag *tag, const QString &path, const QString &value, bool bIsAttr)
{
    if (!tag)
        return;
    if (bIsAttr)
        tag->SetAttr(path + FML_LangISO639Ext, value);
    else
        tag->WriteString(path + FML_LangISO639Ext, value);
}

void TQxSite::DeleteLocTag(TXMLTag *tag, const QString &path)
{
    if (tag)
        tag->DeleteTag(path + FML_LangISO639Ext);
}

TXMLTag *TQxSite::LocTagExists(TXMLTag *tag, const QString &path, const QString &iso639Ext) const
{
    if (!tag)
        return nullptr;
    return tag->FindTag(path + iso639Ext, false);
}

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteLanguages.def"
#include "model/uqxRowsEnd.h"

// The language menu's flags follow the switch. A flag that could not be copied must not make
// the switch look unsaved: the site is marked modified whatever the flags did.
void TQxSite::SetSiteIsMultilingual(bool Value)
{
    QxSettings::Write(*this, FXMLData.get(), kRowSiteIsMultilingual, Value);
    TryUpdateLangFlags();
    SetModified(true);
}

bool TQxSite::IsRTLUsed() const
{
    if (IsRightToLeftLCID(quint32(SiteLCID())))
        return true;
    if (!SiteIsMultilingual())
        return false;
    QStringList languages;
    FillLanguageList(languages);
    for (const QString &code : std::as_const(languages)) {
        if (IsRightToLeftLCID(LanguageCodeToLCID(code)))
            return true;
    }
    return false;
}

void TQxSite::UpdateLangFlags()
{
    QStringList languages;
    FillLanguageList(languages);
    if (languages.isEmpty() || !FNewTheme)
        return;
    languages.prepend(SiteISO639Code());
    const bool shown = SiteIsMultilingual() && UseMLIcon();
    for (const QString &code : std::as_const(languages)) {
        if (shown)
            FNewTheme->AddLangFlag(code);
        else
            FNewTheme->DeleteLangFlag(code);
    }
}

bool TQxSite::TryUpdateLangFlags()
{
    try {
        UpdateLangFlags();
        return true;
    } catch (const std::exception &e) {
        LogEvent(QStringLiteral("The language flags of the site were not updated: ") +
                 QString::fromStdString(e.what()));
        return false;
    }
}

// The browser engine's dictionaries of a language: one per variant for the languages that have
// several, else the language's own when the build laid its dictionary beside the program.
static QString SpellCheckingDictionaries(const QString &code)
{
    if (code == QLatin1String("en"))
        return QStringLiteral("en-US,en-GB");
    if (code == QLatin1String("pt"))
        return QStringLiteral("pt-BR,pt-PT");
    if (code == QLatin1String("zh"))
        return QStringLiteral("zh-CN,zh-TW");
    // The code names a file of the program folder.
    if (!IsValidLanguageCode(code))
        return {};
    const QString dictionary = code + u'-' + code.toUpper();
    const QString file = ProgramServices().ProgramDir() +
                         QStringLiteral("qtwebengine_dictionaries/") + dictionary +
                         QStringLiteral(".bdic");
    return QFileInfo(file).isFile() ? dictionary : QString();
}

QString TQxSite::GetSpellCheckingLanguages() const
{
    QStringList codes{SiteISO639Code()};
    if (SiteIsMultilingual()) {
        QStringList languages;
        FillLanguageList(languages);
        codes += languages;
    }
    QStringList dictionaries;
    for (const QString &code : std::as_const(codes)) {
        const QString entry = SpellCheckingDictionaries(code);
        if (!entry.isEmpty())
            dictionaries.append(entry);
    }
    return dictionaries.join(u',');
}

QString TQxSite::FormatSiteDateTime(const QString &Format, TDateTime dt) const
{
    return FormatDateTimeLCID(quint32(SiteLCID()), Format, dt);
}

void TQxSite::CopyDatePickerLangFiles()
{
    CopyFindFiles(ProgramServices().TemplatesDir() + QStringLiteral("scripts/jquery/datepicker/"),
                  QStringLiteral("*.*"), FDirOutputDesign + QStringLiteral("_scripts/jquery/"));
}

void TQxSite::FML_LoadLCFiles()
{
    const quint32 siteLCID = quint32(SiteLCID());
    FML_LC_CurrentUsr = ReadCatalogue(GetLCSiteMessagesFile(FDirData, FML_LCID, false));
    FML_LC_CurrentDef = ReadCatalogue(GetLCSiteMessagesDefaultFile(FML_LCID, false));
    FML_LC_SiteUsr = ReadCatalogue(GetLCSiteMessagesFile(FDirData, siteLCID, false));
    FML_LC_SiteDef = ReadCatalogue(GetLCSiteMessagesDefaultFile(siteLCID, true));
    // The code becomes part of a file name: one that a document slipped in is not used.
    if (!FDirData.isEmpty() && IsValidLanguageCode(FML_LangISO639))
        ReadPOFile(FDirData + QStringLiteral("_locales/") + FML_LangISO639 + QStringLiteral(".po"),
                   FML_POFile, true);
    else
        FML_POFile.clear();
}

QString TQxSite::_LC(const QString &szMsgId) const
{
    if (FML_IsSubLang)
        return GetValueFromTexts(FML_LC_CurrentUsr, FML_LC_CurrentDef, FML_LC_SiteUsr,
                                 FML_LC_SiteDef, szMsgId);
    return GetValueFromTexts(FML_LC_SiteUsr, FML_LC_SiteDef, FML_LC_SiteUsr, FML_LC_SiteDef,
                             szMsgId);
}

QString TQxTopic::_LC(const QString &szMsgId) const
{
    return FParentSite->_LC(szMsgId);
}

QString TQxTopic::FormatTopicDateTime(const QString &Format, TDateTime dt) const
{
    return FormatDateTimeLCID(quint32(FParentSite->SiteLCID()), Format, dt);
}

// Language being generated

void TQxSite::SetFMLVars(const QString &lang, bool bForceReload)
{
    if (lang == FML_LangISO639 && !bForceReload)
        return;

    const auto setAlignment = [this] {
        FML_LeftAlign = FML_IsRTL ? QStringLiteral("right") : QStringLiteral("left");
        FML_RightAlign = FML_IsRTL ? QStringLiteral("left") : QStringLiteral("right");
    };

    // Back to the main language's locale; the code of the current language stays.
    FML_LangISO639Ext.clear();
    FML_CountryCode.clear();
    FML_IsSubLang = false;
    FML_IsMainLang = true;
    FML_EnabledSubLangCount = 0;
    FML_LCID = quint32(SiteLCID());
    FML_IsRTL = IsRightToLeftLCID(FML_LCID);
    setAlignment();
    FML_Enabled = SiteIsMultilingual();
    if (FMediaLib)
        FMediaLib->FLangISO639Ext.clear();
    if (lang == QLatin1String("clear")) {
        FML_LoadLCFiles();
        return;
    }
    // Otherwise the catalogues are loaded once the language is known.

    QString chosen;
    if (FML_Enabled) {
        const TXMLTags languages =
            FXMLData->FindTag(QStringLiteral("site.multilingual.languages"), true)->Children;
        for (const TXMLTag *language : languages) {
            // An element whose name is no language code is no language: its name would become
            // the suffix of keys and file names.
            if (!IsValidLanguageCode(language->Name()) ||
                QxSettings::Get(language, QxElementRows::kRowLang_Disabled))
                continue;
            ++FML_EnabledSubLangCount;
            if (language->Name() == lang)
                chosen = language->Name();
        }
        if (FML_EnabledSubLangCount == 0)
            FML_Enabled = false;
    }

    if (FML_Enabled && !chosen.isEmpty()) {
        FML_LangISO639 = chosen;
        FML_LangISO639Ext = u'-' + chosen;
        FML_IsSubLang = true;
        FML_IsMainLang = false;
        FML_LCID = LanguageCodeToLCID(chosen);
    } else {
        FML_LangISO639 = SiteISO639Code();
        FML_LCID = quint32(SiteLCID());
    }
    FML_LoadLCFiles();
    FML_IsRTL = IsRightToLeftLCID(FML_LCID);
    setAlignment();
    if (FMediaLib)
        FMediaLib->FLangISO639Ext = FML_LangISO639Ext;

    FML_CountryCode = LCIDToCountryCode(FML_LCID);
    // Pages in Arabic of Saudi Arabia carry the country code "AR".
    if (FML_LangISO639 == QLatin1String("ar") && FML_CountryCode == QLatin1String("SA"))
        FML_CountryCode = QStringLiteral("AR");
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteLanguagesRows[] = {
#include "model/rows/uqxSiteLanguages.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteLanguages{u"SiteLanguages", QxSettings::TBase::Site,
                                        kSiteLanguagesRows};
