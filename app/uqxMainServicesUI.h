#pragma once

// Small services of the main window that the steps and dialogs share: the index of a language
// in the site's language list, the code editor that takes the place of a plain memo field for
// HTML and script texts, with its edit menu, and the shop's dialogs that the main window opens.

#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QAction;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QWidget;

// The index of the first item of the list whose last two characters are the language code
// (compared with case); -1 when none.
int GetLangIndex(const QComboBox *cbxLangs, const QString &lang);

// The colours of HTML in the code editors: tags, attribute names, attribute values, comments
// and character entities.
class TQxHTMLHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit TQxHTMLHighlighter(QTextDocument *document);

    QTextCharFormat FTagFormat;
    QTextCharFormat FAttributeFormat;
    QTextCharFormat FValueFormat;
    QTextCharFormat FCommentFormat;
    QTextCharFormat FEntityFormat;

protected:
    void highlightBlock(const QString &text) override;
};

// Puts a code editor in the memo's place: in its layout, or at its geometry without one, with
// its parent, visibility, size policy, text, tab order, context menu policy and the memo's font
// size in a fixed-pitch font; the memo is hidden. Every change of the editor's text is copied into
// the memo and announced by the memo's textChanged, so that the memo's handlers keep working.
// A memo without a parent gives the editor `AOwner` as parent. The editor gets the edit menu
// popSynEdit.
QPlainTextEdit *replaceMemoBySynEdit(QWidget *AOwner, QPlainTextEdit *memo);

// The edit menu of a code editor ("popSynEdit", its items MNU_CANCEL, MNU_CUT, MNU_COPY,
// MNU_PASTE, MNU_DELETE and MNU_SELECTALL); it opens on the editor's context-menu request.
QMenu *CreatePopSynEdit(QPlainTextEdit *editor);
// Enables the items for the editor's state: Cancel when it can undo, Cut, Copy and Delete with a
// selection, Paste with text on the clipboard; Select all always.
void popSynEditPopup(QMenu *menu, QPlainTextEdit *editor);
// Carries out the item, told apart by its object name, on the editor.
void popSynMemoClick(const QAction *item, QPlainTextEdit *editor);

// The shop's dialogs that the main window opens for the steps below the shop step (the product
// panel of the paragraph editor). The shop step implements them and registers itself at start;
// the caller keeps ownership.
class TQxShopDialogs
{
public:
    virtual ~TQxShopDialogs();

    // The country selector for the countries offered by the filter ("*": every country), under
    // the heading, with the store's country and state and the ";"-separated list of countries
    // sold to ticked. On OK it puts the user's choice into the three values and answers true;
    // otherwise it leaves them as they are. With allowNoSelection OK is allowed with no country
    // ticked (a product's excluded countries), which gives an empty list.
    virtual bool SelectCountries(QWidget *owner, const QString &countryFilter,
                                 const QString &caption, QString &storeCountry, QString &storeState,
                                 QString &countryList, bool allowNoSelection = false) = 0;
    // The modal "Product Stock Update" dialog; true when it was closed with OK.
    virtual bool UpdateStockManually(QWidget *owner) = 0;
};
// Registers the shop's dialogs; null removes them.
void RegisterShopDialogs(TQxShopDialogs *dialogs);
// The registered shop dialogs; null before the shop step registers them.
TQxShopDialogs *ShopDialogs();
// The registered shop dialogs; without them the user is told the shop's settings are not
// available, and the answer is null.
TQxShopDialogs *ShopDialogsOrTell();
