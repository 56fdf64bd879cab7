#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTranslator>

#include <memory>

// The user-interface translation layer: the program's texts are written in English and
// translated at run time from gettext ".mo" catalogues, text domain "Zanvo".

// The translation of an English user-interface literal into the user-interface language; the
// literal itself when there is no translation.
QString _(const char *text);
QString _(const QString &text);

// Marks a literal for the catalogues without translating it where it stands (tables of texts
// that are translated where they are shown).
#define N_(text) text

// A translator over one gettext ".mo" catalogue. Qt's contexts (class names) are not part of
// gettext catalogues: a message is found by its text, and by its gettext context when Qt passes
// a disambiguation. Plural entries answer with their first form.
class TQxMoTranslator : public QTranslator
{
    Q_OBJECT

public:
    explicit TQxMoTranslator(QObject *parent = nullptr);

    // Reads a catalogue; false, with no messages kept, when the file cannot be read or is no
    // well-formed catalogue of UTF-8 (or ASCII) texts.
    bool LoadCatalogue(const QString &fileName);

    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override;

private:
    QHash<QByteArray, QString> FMessages;
};

// Installs the translator that _() asks, and the application's, so that every window receives
// QEvent::LanguageChange and retranslates. Null removes it: every literal stands for itself.
void SetUITranslator(std::unique_ptr<QTranslator> translator);

// The catalogue of a user-interface language: program folder + "locale/" + code +
// "/LC_MESSAGES/Zanvo.mo"; empty for a code that is no plain language code.
QString GetUICatalogueFile(const QString &code);
// Switches the user interface to a language: its catalogue, else the catalogue of its first two
// letters ("pt_BR" reads "pt"), else the English texts. The language is the current one in any
// case. False when no catalogue was found.
bool UseUILanguage(const QString &code);
// The language last chosen with UseUILanguage; empty before the first choice.
QString GetCurrentUILanguage();
// Qt's own catalogue ("qtbase") of a user-interface language installed for the texts that Qt
// draws itself (the menus of edit fields, standard buttons), from Qt's translations folder: the
// language, else its first two letters. Loaded once per language, the former one replaced; an
// empty code, English or a language Qt has no catalogue for removes it. False when none is
// installed.
bool UseQtCatalogue(const QString &code);
