/*
 * Edits a multi-line text and hands it back in the line format of the site document. The text
 * passes through EditorLines on its way into the editor and through StoredLines on its way out.
 * The number FHHType decides the captions and whether the result is cleaned. Since the memo may be
 * replaced by another editor during construction, later access to the text goes through Editor().
 */
#include "steps/forms/fqxDialogHtmlHead.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxMainServicesUI.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "generator/pages/uqxHeadCode.h"
#include "locale/uqxTranslate.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The editor's lines as the site document keeps texts: each followed by CR LF.
QString StoredLines(const QString &text)
{
    // Without this return an empty text would come out as a lone CR LF, because the split yields
    // one empty line that is then removed.
    if (text.isEmpty())
        return QString();
    // A final line feed gives an empty last item, which is dropped so that it doesn't become an
    // extra blank line: "a\nb" and "a\nb\n" both give "a\r\nb\r\n". Only one item goes, so "a\n\n"
    // keeps its blank line as "a\r\n\r\n".
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines.join(u"\r\n"_s) + u"\r\n"_s;
}

QString EditorLines(QString text)
{
    text.replace(u"\r\n"_s, u"\n"_s);
    return text;
}

} // namespace

TqxDialogHtmlHead::TqxDialogHtmlHead(QWidget *AOwner, int AHHType, const QString &AHeadLines)
    : TQxCustomDialog(AOwner)
    , FHHType(AHHType)
{
    setObjectName(u"qxDialogHtmlHead"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    lblInfo = Named(new QLabel(_("If you have any additional meta tags or code lines to place in "
                                 "the <head> sections of ALL your pages enter them below"),
                               this),
                    u"lblInfo"_s);
    // The caption contains "<head>", which must be shown literally and not be taken for markup.
    lblInfo->setTextFormat(Qt::PlainText);
    lblInfo->setWordWrap(true);
    memHeadLines = Named(new QPlainTextEdit(this), u"memHeadLines"_s);
    memHeadLines->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(u"Courier New"_s);
    mono.setStyleHint(QFont::Monospace);
    memHeadLines->setFont(mono);
    chkUseCustomHeadInDesign =
        Named(new QCheckBox(_("Use your additional code in design mode (not recommended as it "
                              "may cause errors in Zanvo)"),
                            this),
              u"chkUseCustomHeadInDesign"_s);
    chkUseCustomHeadInDesign->hide();
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    layout->addWidget(memHeadLines, 1);
    layout->addWidget(chkUseCustomHeadInDesign);
    layout->addLayout(buttons);

    if (FHHType == 1) {
        setWindowTitle(_("Edit") + u" robots.txt"_s);
        lblInfo->setText(_("Edit or copy/paste here the content of your robots.txt file"));
    } else if (FHHType == 2) {
        setWindowTitle(_("Edit") + u" .htaccess"_s);
        QString info = _("Edit or copy/paste here the content of your robots.txt file");
        // The robots.txt sentence is reused with the file name swapped after translation; 10 is
        // the length of "robots.txt". A translation that lacks the name leaves the sentence
        // unchanged.
        const qsizetype at = info.indexOf(u"robots.txt"_s);
        if (at >= 0)
            info.replace(at, 10, u".htaccess"_s);
        lblInfo->setText(info);
    }
    // The memo must already be in the layout, since the code editor takes its place there, and the
    // text is loaded only afterwards, into whichever of the two is in use.
    FSynEdit = replaceMemoBySynEdit(this, memHeadLines);
    Editor()->setPlainText(EditorLines(AHeadLines));

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    resize(640, 480);
}

QPlainTextEdit *TqxDialogHtmlHead::Editor() const
{
    return FSynEdit ? FSynEdit : memHeadLines;
}

void TqxDialogHtmlHead::btnOKClick()
{
    FHeadLines = StoredLines(Editor()->toPlainText());
    // Only the head code is a fragment of pages; robots.txt and .htaccess are files of their own.
    if (FHHType == 0)
        FHeadLines = CleanCustomHeadCode(FHeadLines);
    // Puts the result back, so that the editor shows the text as cleaned and not as typed.
    Editor()->setPlainText(EditorLines(FHeadLines));
    done(mrOK);
}
