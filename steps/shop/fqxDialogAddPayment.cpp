/*
 * Offers the payment presets of the shop templates folder by type and leaves the path of the
 * chosen one in FPaymentTemplate. The constructor reads the preset files once into parallel lists
 * that share one index. Choosing a type refills the visible list with the matching file names, and
 * GetTemplateIndex leads from a visible row back to the shared index, from which the title, icon
 * and presentation are taken. The Add button and a double click both end in btnOKClick, which
 * stores the path and closes the dialog.
 */
#include "steps/shop/fqxDialogAddPayment.h"

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxPayment.h"
#include "model/uqxPaymentFields.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QUrl>

#include <exception>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The rows of the preset list, and the room of the icon at their left.
constexpr int kTemplateRowHeight = 51;
constexpr int kIconWidth = 58;
// The icon area ends at 58, so the title at 66 leaves a gap of 8 pixels.
constexpr int kTitleLeft = 66;

// The entries of the type list, in their order, with the type each one shows.
struct TQxPaymentTypeEntry
{
    // Only marked for translation here; the constructor passes it through _() when it fills the
    // list.
    const char *Caption;
    const char *Type;
};
// A row number of lbxPaymentTypes is an index into this table. The constructor also relies on its
// layout: it sizes the list for three rows and opens on entry 0 or 1.
constexpr TQxPaymentTypeEntry kPaymentTypes[] = {
    {N_("Online payments"), "online"},
    {N_("Offline payments"), "offline"},
    {N_("User payment script"), "script"},
};

// The links of a presentation lead to the provider's web pages: nothing else is opened.
bool IsWebAddress(const QString &address)
{
    // A relative path has no scheme and a mail link has another one, so both are refused; the host
    // test also refuses a web scheme with no server after it.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

// The rows of the preset list, each drawn by the dialog, all of one height.
class TQxTemplateRowDelegate : public QStyledItemDelegate
{
public:
    using TDraw = std::function<void(QPainter *, int, const QRect &, bool)>;
    TQxTemplateRowDelegate(QObject *parent, TDraw draw)
        : QStyledItemDelegate(parent)
        , FDraw(std::move(draw))
    {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (index.row() < 0)
            return;
        // The callback changes font and pen, which must not carry over to whatever is painted
        // next.
        painter->save();
        // The base class's paint is left out on purpose: the item's text is the preset's file
        // name, a key for the lookup and not the caption to show.
        FDraw(painter, index.row(), option.rect, option.state & QStyle::State_Selected);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kTemplateRowHeight);
    }

private:
    TDraw FDraw;
};

} // namespace

TQxDialogAddPayment::TQxDialogAddPayment(QWidget *AOwner, const QString &ACallbacksAlreadyUsed)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"qxDialogAddPayment"_s);
    setWindowTitle(_("Add a Payment Mode"));

    lblPaymentTypes = Named(new QLabel(_("What type of payment mode would like to add ?"), this),
                            u"lblPaymentTypes"_s);
    lbxPaymentTypes = Named(new QListWidget(this), u"lbxPaymentTypes"_s);
    lbxPaymentTypes->setSelectionMode(QAbstractItemView::SingleSelection);
    lblPaymentTemplates =
        Named(new QLabel(_("Select the payment mode to add to your website"), this),
              u"lblPaymentTemplates"_s);
    lbPaymentTemplates = Named(new QListWidget(this), u"lbPaymentTemplates"_s);
    lbPaymentTemplates->setSelectionMode(QAbstractItemView::SingleSelection);
    // Holds because the delegate gives each row the same height; rows of differing heights would
    // be laid out wrongly.
    lbPaymentTemplates->setUniformItemSizes(true);
    QFont bold = lbPaymentTemplates->font();
    bold.setBold(true);
    lbPaymentTemplates->setFont(bold);
    // The view does not take ownership of a delegate, so the list is passed as its parent and
    // deletes it.
    lbPaymentTemplates->setItemDelegate(new TQxTemplateRowDelegate(
        lbPaymentTemplates, [this](QPainter *painter, int row, const QRect &rect, bool selected) {
            lbPaymentTemplatesDrawItem(painter, row, rect, selected);
        }));
    // Room for four rows: 4 * 51 + 4 = 208 pixels.
    lbPaymentTemplates->setMinimumHeight(4 * kTemplateRowHeight + 4);
    lblPresentation =
        Named(new QLabel(_("Information on selected payment :"), this), u"lblPresentation"_s);
    htmPresentation = Named(new TDzHTMLText(this), u"htmPresentation"_s);
    htmPresentation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The presentation's links are opened here, web addresses only.
    htmPresentation->AutoOpenLink = false;
    QHBoxLayout *closing = MakeOKCancelRow(this, btnOK, btnCancel, _("Add"));

    // The type list shows its three entries without scrolling.
    for (const TQxPaymentTypeEntry &entry : kPaymentTypes)
        lbxPaymentTypes->addItem(_(entry.Caption));
    // Must follow the filling, because sizeHintForRow gives -1 while the list has no row 0.
    lbxPaymentTypes->setFixedHeight(lbxPaymentTypes->sizeHintForRow(0) * 3 +
                                    2 * lbxPaymentTypes->frameWidth() + 4);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPaymentTypes);
    layout->addWidget(lbxPaymentTypes);
    layout->addSpacing(6);
    layout->addWidget(lblPaymentTemplates);
    layout->addWidget(lbPaymentTemplates);
    layout->addSpacing(6);
    layout->addWidget(lblPresentation);
    layout->addWidget(htmPresentation);
    layout->addStretch(1);
    layout->addSpacing(8);
    layout->addLayout(closing);

    connect(lbxPaymentTypes, &QListWidget::currentRowChanged, this,
            [this] { lbxPaymentTypesClick(); });
    connect(lbPaymentTemplates, &QListWidget::itemSelectionChanged, this,
            [this] { lbPaymentTemplatesClick(); });
    // Any double click in the list, on a row or below the rows, is "Add".
    lbPaymentTemplates->viewport()->installEventFilter(this);
    connect(htmPresentation, &TDzHTMLText::LinkClicked, this, [](const QString &address) {
        if (IsWebAddress(address))
            ShellOpenURL(address);
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // The texts set below are the program's own: the construction's translation and label
    // conversion must not take them for designed ones.
    AfterConstruction();

    // The presets of the interface language, in the order the folder lists them.
    QStringList files;
    // With "en" as the interface language the mask is "pm.*-en.xml".
    FindFiles(ShopTemplatesFolder() + u"pm.*-"_s + GetUILanguage() + u".xml"_s, &files);
    for (const QString &file : files) {
        const TQxPayment payment(ShopTemplatesFolder() + file);
        const QString type = payment.GetType();
        const QString callback = payment.GetJSCallbackFunction();
        // An online provider is offered once: its callback stands between blanks in the
        // callbacks of the modes the shop has (a preset without a callback matches none).
        if (type == u"online"_s && !ACallbacksAlreadyUsed.isEmpty() && !callback.isEmpty() &&
            ACallbacksAlreadyUsed.contains(u' ' + callback + u' '))
            continue;
        // The title in the site's language; without an open site, the preset's own.
        QString title = payment.Title();
        if (title.isEmpty())
            title =
                payment.GetFieldInfo(u"payment_title"_s, TQxPaymentFieldInfo::PAYMENT_FIELD_VALUE);
        // The five lists grow together, after the skip above, so that one index means the same
        // preset in all of them. An append left out for one preset would shift the entries of the
        // later ones.
        slPaymentFilenames.append(file);
        slPaymentNames.append(title.isEmpty() ? u"???"_s : title);
        slPaymentTypes.append(type);
        slPaymentIcons.append(payment.IconFilename());
        slPaymentInfos.append(payment.Presentation());
    }

    {
        // The row change would otherwise call lbxPaymentTypesClick and fill the preset list a
        // second time, besides the direct call below.
        const QSignalBlocker blocker(lbxPaymentTypes);
        lbxPaymentTypes->setCurrentRow(0);
    }
    ShowTemplatesOfType(QString::fromLatin1(kPaymentTypes[0].Type));
    // With no online preset left to offer, for example because the shop already uses their
    // callbacks, the dialog opens on the offline ones. If these are missing too,
    // ShowTemplatesOfType leaves the Add button disabled.
    if (lbPaymentTemplates->count() == 0) {
        {
            const QSignalBlocker blocker(lbxPaymentTypes);
            lbxPaymentTypes->setCurrentRow(1);
        }
        ShowTemplatesOfType(QString::fromLatin1(kPaymentTypes[1].Type));
    }

    // A fixed dialog: the presentation takes the room left under the lists.
    resize(560, 560);
    setFixedSize(size());
}

void TQxDialogAddPayment::lbxPaymentTypesClick()
{
    const int row = lbxPaymentTypes->currentRow();
    // The current row is -1 when the list has none, which must not index the table.
    if (row >= 0 && row < int(std::size(kPaymentTypes)))
        ShowTemplatesOfType(QString::fromLatin1(kPaymentTypes[row].Type));
}

void TQxDialogAddPayment::ShowTemplatesOfType(const QString &type)
{
    {
        // Keeps the selection handler from running while the list is being emptied and refilled.
        const QSignalBlocker blocker(lbPaymentTemplates);
        lbPaymentTemplates->clear();
        for (int k = 0; k < slPaymentFilenames.size(); ++k)
            if (slPaymentTypes.at(k) == type)
                lbPaymentTemplates->addItem(slPaymentFilenames.at(k));
    }
    if (lbPaymentTemplates->count() == 0) {
        btnOK->setEnabled(false);
        // The translated text is put into markup, so it is escaped first.
        htmPresentation->SetText(
            u"<b>"_s + _("No predefined payment of that type are available").toHtmlEscaped() +
            u"</b>"_s);
        return;
    }
    {
        // The first row is selected silently and the handler called directly below, so the
        // presentation is set once, and also when the row number is the same as before.
        const QSignalBlocker blocker(lbPaymentTemplates);
        lbPaymentTemplates->setCurrentRow(0);
    }
    lbPaymentTemplatesClick();
    btnOK->setEnabled(true);
}

int TQxDialogAddPayment::GetTemplateIndex(int row) const
{
    // A visible row counts only presets of the chosen type. With the files a (online), b (offline)
    // and c (online), the online list shows a and c; row 1 holds c, whose index in the parallel
    // lists is 2.
    if (QListWidgetItem *item = lbPaymentTemplates->item(row)) {
        const qsizetype k = slPaymentFilenames.lastIndexOf(item->text());
        if (k >= 0)
            return int(k);
    }
    // The fallback may lie outside the parallel lists, so callers check the range before using the
    // result.
    return row;
}

void TQxDialogAddPayment::lbPaymentTemplatesClick()
{
    const int row = lbPaymentTemplates->currentRow();
    // A row can stay current after Ctrl+click has deselected it; the presentation then keeps its
    // last text.
    if (row < 0 || !lbPaymentTemplates->item(row)->isSelected())
        return;
    const int k = GetTemplateIndex(row);
    if (k >= 0 && k < slPaymentInfos.size())
        htmPresentation->SetText(PaymentTextToHtml(slPaymentInfos.at(k)));
}

QImage TQxDialogAddPayment::FittedIcon(const QString &file, int maxHeight)
{
    // The line feed keeps name and height apart: "a1" with 2 and "a" with 12 would otherwise share
    // a key.
    const QString key = file + u'\n' + QString::number(maxHeight);
    const auto known = FIcons.constFind(key);
    if (known != FIcons.constEnd())
        return *known;
    QImage image;
    const QString path = ShopTemplatesFolder() + file;
    if (!file.isEmpty() && QFileInfo(path).isFile()) {
        try {
            TBitmap32 bitmap;
            LoadPictureFile(bitmap, path);
            ResizeBitmapToFit(bitmap, kIconWidth, maxHeight, u"TLinearResampler"_s);
            image = bitmap.ToImage();
        } catch (const std::exception &) {
            // A picture that does not decode leaves the icon area empty.
            image = QImage();
        }
    }
    // A null image is stored as well, so a missing or undecodable picture is not tried again at
    // each repaint.
    FIcons.insert(key, image);
    return image;
}

void TQxDialogAddPayment::lbPaymentTemplatesDrawItem(QPainter *painter, int row, const QRect &rect,
                                                     bool selected)
{
    if (row < 0 || row >= lbPaymentTemplates->count())
        return;
    const QPalette palette = lbPaymentTemplates->palette();
    const QColor background = palette.color(selected ? QPalette::Highlight : QPalette::Base);
    // Filled before the index is checked, so a row without data still shows its background and
    // selection.
    painter->fillRect(rect, background);
    const int k = GetTemplateIndex(row);
    if (k < 0 || k >= slPaymentNames.size())
        return;

    painter->setFont(lbPaymentTemplates->font());
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(rect.adjusted(kTitleLeft, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      slPaymentNames.at(k));

    // A row of 51 pixels leaves 47 for the icon, a margin of 2 above and below.
    const QImage icon = FittedIcon(slPaymentIcons.at(k), rect.height() - 4);
    if (icon.isNull())
        return;
    TBitmap32 blended;
    blended.Assign(icon);
    // Blends the icon's transparent parts with the row's current background. The cached image
    // stays unblended, since the same icon is needed on both the normal and the highlighted
    // colour.
    BlendBitmapOnColor32(blended, Color32(background.red(), background.green(), background.blue()));
    const QImage shown = blended.ToImage();
    // Centres the icon in its area: one 40 pixels wide starts (58 - 40) / 2 = 9 pixels from the
    // row's left edge.
    painter->drawImage(QPoint(rect.left() + (kIconWidth - shown.width()) / 2,
                              rect.top() + (rect.height() - shown.height()) / 2),
                       shown);
}

void TQxDialogAddPayment::btnOKClick()
{
    const int row = lbPaymentTemplates->currentRow();
    // A double click arrives here even while the Add button is disabled, so there may be no
    // selected row. The dialog then closes as cancelled and FPaymentTemplate is not set.
    if (row < 0 || !lbPaymentTemplates->item(row)->isSelected()) {
        done(mrCancel);
        return;
    }
    // The item's text is the file name itself, so no index lookup is needed.
    FPaymentTemplate = ShopTemplatesFolder() + lbPaymentTemplates->item(row)->text();
    done(mrOK);
}

bool TQxDialogAddPayment::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse events of a scrolling view go to its viewport, so the filter sits there and not on the
    // list. Returning true ends the event's handling, and the list does not process the double
    // click itself.
    if (watched == lbPaymentTemplates->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        btnOKClick();
        return true;
    }
    return TQxCustomDialog::eventFilter(watched, event);
}
