// The product data of a catalogue item: type and download file, taxes, price, stock, shipping,
// customer text, the price's place beside the picture, the cart object's width, the pictures'
// presentation of every product, and the shop menu.

#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "app/uqxMainServicesUI.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <iterator>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// Binds the shop controls of the frame to the current product. The lists keep their stored lines
// as item text, delegates and paint filters draw readable words over them, and the change handlers
// write the chosen value into FItem, FBrickVal or FTopic. A handler then marks the topic modified
// and, where the page is affected, patches it by script, sends the cart data or reloads the view.
// FUpdating is the shared lock: code that corrects a control raises it, and the handlers that test
// it return at once. ConnectProductControls does the wiring and ends by calling
// ConnectProductInfoControls for the second group.
const QString kShopInfo = u"shopinfo"_s;
const QString kDownloads = u"_downloads/"_s;

// A number typed with "." as its decimal separator; false for anything else.
bool ReadNumber(const QString &text, double &value)
{
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    // The finite test turns away "inf" and "nan", which Qt reads as numbers. The value may have
    // been overwritten even when the result is false, so callers set their own fallback.
    return ok && std::isfinite(value);
}

// The lines of the owner-drawn lists as the frame says.
class TProductLineDelegate : public QStyledItemDelegate
{
public:
    using TInit = std::function<void(QStyleOptionViewItem *, int)>;
    TProductLineDelegate(QObject *parent, TInit init)
        : QStyledItemDelegate(parent)
        , FInit(std::move(init))
    {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Runs after the base class has filled the option from the model, so what the frame sets
        // replaces the stored line while the model keeps it.
        FInit(option, index.row());
    }

private:
    TInit FInit;
};

// The closed list shows the frame's text for it, not the stored line.
class TClosedComboText : public QObject
{
public:
    TClosedComboText(QComboBox *combo, std::function<QString()> text,
                     std::function<QIcon()> icon = {})
        : QObject(combo)
        , FText(std::move(text))
        , FIcon(std::move(icon))
    {
        // The filter is a child of the combo it watches and goes away with it. The combo's own
        // data is untouched, so currentText() still gives handlers the stored line and not the
        // words on screen.
        combo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *combo = qobject_cast<QComboBox *>(watched);
        // Editable lists are left to paint themselves, because their text lives in a line edit and
        // not in the drawn label.
        if (!combo || event->type() != QEvent::Paint || combo->isEditable())
            return false;
        QStylePainter painter(combo);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = true;
        option.subControls = QStyle::SC_All;
        option.currentText = FText();
        if (FIcon) {
            option.currentIcon = FIcon();
            option.iconSize = combo->iconSize();
        }
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        // True ends the paint event here; otherwise the combo would paint its stored line over the
        // text just drawn.
        return true;
    }

private:
    std::function<QString()> FText;
    std::function<QIcon()> FIcon;
};

// The drawing of a replenishment time of the stock list, the one the shop shows beside it.
QIcon StockStatusIcon(const QString &key)
{
    static const QHash<QString, QString> files = {{u"7days"_s, u"stock.out1.svg"_s},
                                                  {u"7to15days"_s, u"stock.out2.svg"_s},
                                                  {u"15daysmore"_s, u"stock.out3.svg"_s},
                                                  {u"unknowndelay"_s, u"stock.out4.svg"_s},
                                                  {u"outofstock"_s, u"stock.outdef.svg"_s}};
    const QString file = files.value(key);
    if (file.isEmpty())
        return QIcon();
    // The shop's picture twin when there is one, else its drawing.
    const QString drawing = ProgramServices().TemplatesDir() + u"shopcart/"_s + file;
    // Chopping four characters takes off ".svg", so "stock.out1.svg" is looked up as
    // "stock.out1.png" first. A key outside the table, or one with neither file on disk, gives a
    // null icon, which DrawStockStatus tests for.
    const QString picture = drawing.chopped(4) + u".png"_s;
    if (QFileInfo::exists(picture))
        return QIcon(picture);
    return QFileInfo::exists(drawing) ? QIcon(drawing) : QIcon();
}

// The uid of a taxes line ("uid=1/20%#name"): the text before its first "=".
QString TaxUid(const QString &line)
{
    // Without a "=" indexOf gives -1, and left(-1) returns the whole line, so such a line is its
    // own uid.
    return line.left(line.indexOf(u'='));
}

// Whether the tax of the line applies to every product unless it says otherwise.
bool TaxIsAutomatic(const QString &line)
{
    // Looks at the part before the slash: "a=1/20%#VAT" gives "a=1" and is automatic, "b=0/2#Eco"
    // gives "b=0" and is not. cbxTaxesSelect stores a tax only where the tick differs from this
    // answer.
    const QString code = line.left(line.indexOf(u'/'));
    return code.endsWith(u"=1"_s);
}

// The script that finds the element of the page with that id, whatever the id holds.
QString ElementById(const QString &id)
{
    // Goes through getElementById and not a "#id" selector, where a dot or colon in the id would
    // be read as selector syntax. The JSON encoding supplies the quotes and escapes of the script
    // string.
    return u"$(document.getElementById("_s + EncodeJSONString(id) + u"))"_s;
}

TQxMainForm *MainWindow()
{
    // Null when the main services are not the main window, which is why mnuBizClick tests the
    // result before using it.
    return dynamic_cast<TQxMainForm *>(&QxMainServices());
}

} // namespace

void TQxFrameBrick::ConnectProductControls()
{
    // Lines are "name=value": ProductLineText shows the part before the sign and
    // cbxCartObjWidthChange stores the part after it. "large=1.5" is read as "large" on screen and
    // stored as "1.5".
    cbxCartObjWidth->clear();
    cbxCartObjWidth->setEditable(false);
    cbxCartObjWidth->addItems({u"xlarge=2"_s, u"large=1.5"_s, u"auto=1"_s, u"medium=0.6"_s,
                               u"small=0.4"_s, u"xsmall=0.2"_s});

    for (QComboBox *combo : {cbxPType, cbxShipCst, cbxCartObjWidth}) {
        combo->setItemDelegate(
            new TProductLineDelegate(combo, [this, combo](QStyleOptionViewItem *option, int row) {
                option->text = ProductLineText(combo, row);
            }));
        // The delegate draws just the rows of the open list; the closed box needs this filter to
        // show the same words. It has the combo as its parent, so no pointer is kept.
        new TClosedComboText(
            combo, [this, combo] { return ProductLineText(combo, combo->currentIndex()); });
    }
    // Replenishment times show the shop's own words for them, in the site's language; the rows
    // are drawn by DrawStockStatus (ConnectProductInfoControls).
    new TClosedComboText(
        cbxItemStockStatus,
        [this] { return ProductLineText(cbxItemStockStatus, cbxItemStockStatus->currentIndex()); },
        [this] { return StockStatusIcon(cbxItemStockStatus->currentText()); });
    cbxTaxes->setItemDelegate(
        new TProductLineDelegate(cbxTaxes, [this](QStyleOptionViewItem *option, int row) {
            // Brings the flags to one per row before they are read, so a tax without a flag yet is
            // drawn unticked instead of being read past the end.
            FSelectedTaxes.resize(cbxTaxes->count());
            const bool applied = row >= 0 && row < FSelectedTaxes.size() && FSelectedTaxes[row];
            option->text = ProductLineText(cbxTaxes, row);
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = applied ? Qt::Checked : Qt::Unchecked;
            option->font.setBold(applied);
        }));
    new TClosedComboText(cbxTaxes, [this] {
        QStringList names;
        for (int i = 0; i < cbxTaxes->count() && i < FSelectedTaxes.size(); ++i)
            if (FSelectedTaxes[i])
                names << ProductLineText(cbxTaxes, i);
        QString text = names.join(u", "_s).trimmed();
        // An applied tax with an empty name at the end leaves a separator behind: "VAT" and ""
        // join to "VAT, ", trimming gives "VAT," and the loop leaves "VAT".
        while (text.endsWith(u','))
            text.chop(1);
        return text;
    });

    // The lists use activated, which Qt sends for a user's choice and not for setCurrentIndex. The
    // line edits' textChanged and the check box's toggled also fire when code sets them, so those
    // handlers depend on the FUpdating test.
    connect(cbxPType, &QComboBox::activated, this, [this] { cbxPTypeChange(); });
    connect(cbxQteMax, &QComboBox::activated, this, [this] { cbxQteMaxChange(); });
    connect(cbxTaxes, &QComboBox::activated, this, [this](int index) { cbxTaxesSelect(index); });
    connect(edtPrice, &QLineEdit::textChanged, this, [this] { mmoPriceChange(edtPrice); });
    connect(cbxShipCst, &QComboBox::activated, this, [this] { cbxShipCstChange(); });
    connect(cbxDefaultStockNoRTS, &QComboBox::activated, this,
            [this] { cbxDefaultStockNoRTSChange(); });
    connect(chkUseProdMsg, &QCheckBox::toggled, this, [this] { chkUseProdMsgClick(); });
    connect(cbxPriceAlign, &QComboBox::activated, this, [this] { cbxPriceAlignChange(); });
    connect(cbxCartObjWidth, &QComboBox::activated, this, [this] { cbxCartObjWidthChange(); });
    connect(spbPropagMPMode, &QToolButton::clicked, this, [this] { spbPropagMPModeClick(); });

    auto *browse = new QToolButton(pnlFileProduct);
    browse->setObjectName(u"btnBrowseDownloadFile"_s);
    browse->setText(u"..."_s);
    browse->setToolTip(_("Browse for a file"));
    // The panel must already have its vertical layout, with the file name's row as its first item,
    // because the button is added at the end of that row.
    if (auto *row = qobject_cast<QHBoxLayout *>(
            static_cast<QVBoxLayout *>(pnlFileProduct->layout())->itemAt(0)->layout()))
        row->addWidget(browse);
    connect(browse, &QToolButton::clicked, this, [this] { btnBrowseDownloadFileClick(); });

    btnCartOptions = new TNKLabel(pnlSubProducts);
    btnCartOptions->setObjectName(u"btnCartOptions"_s);
    btnCartOptions->setText(_("Options..."));
    btnCartOptions->SetHyperLink(true);
    pnlSubProducts->layout()->addWidget(btnCartOptions);
    connect(btnCartOptions, &TNKLabel::Clicked, this, [this] { btnCartOptionsClick(); });

    static const char *const kNames[] = {
        "mnuBizCartConfig",  "mnuBizCountries",  "mnuBizTaxes",       "mnuBizPayments",
        "mnuBizShipments",   "mnuBizRebates",    "mnuBizRelProducts", "mnuBizOrderForm",
        "mnuBizOrderConfig", "mnuBizUpdateStock"};
    // A copy of the list taken before separators go in, so positions 3 and 7 below still mean the
    // fourth and eighth commands after the first insertion.
    const QList<QAction *> actions = popBIZsettings->actions();
    for (QAction *action : actions) {
        // The number kept in the action's data links three places: the object name in kNames, the
        // page handed to mnuBizClick and the case chosen there. An action with a number outside
        // the table gets neither name nor handler.
        const int page = action->data().toInt();
        if (page < 0 || page >= int(std::size(kNames)))
            continue;
        action->setObjectName(QString::fromLatin1(kNames[page]));
        connect(action, &QAction::triggered, this, [this, page] { mnuBizClick(page); });
    }
    // Separators after the taxes and after the related products.
    if (actions.size() == int(std::size(kNames))) {
        popBIZsettings->insertSeparator(actions.at(3));
        popBIZsettings->insertSeparator(actions.at(7));
    }
    ConnectProductInfoControls();
}

QString TQxFrameBrick::ProductLineText(const QComboBox *combo, int index) const
{
    // Also covers the -1 that currentIndex() returns when nothing is selected, so the closed box
    // is drawn empty.
    if (!combo || index < 0 || index >= combo->count())
        return QString();
    const QString line = combo->itemText(index);
    if (combo == cbxPType) {
        if (line == u"product"_s)
            return _("product");
        if (line == u"service"_s)
            return _("service");
        if (line == u"file"_s)
            return _("File").toLower();
        return line;
    }
    if (combo == cbxShipCst) {
        // Row 0 is shown as it stands, since it is the line that stores no shipping cost. Other
        // rows are "key=name" and show the name: "4=Express" reads "Express", while
        // cbxShipCstChange stores "4".
        const qsizetype equal = line.indexOf(u'=');
        return index == 0 || equal < 0 ? line : line.mid(equal + 1);
    }
    if (combo == cbxCartObjWidth) {
        const qsizetype equal = line.indexOf(u'=');
        return equal < 0 ? line : line.left(equal);
    }
    if (combo == cbxItemStockStatus) {
        // The site supplies the words for the internal name; without a site, or without a label
        // for it, the internal name itself is shown so the row is not blank.
        const QString label = FTopic && FTopic->FParentSite
                                  ? FTopic->FParentSite->GetStockStatusLabelFromInternalName(line)
                                  : QString();
        return label.isEmpty() ? line : label;
    }
    if (combo == cbxTaxes) {
        // "a=1/20%#VAT" is shown as "VAT"; a line without a "#" is shown whole.
        const qsizetype hash = line.indexOf(u'#');
        return hash < 0 ? line : line.mid(hash + 1);
    }
    return line;
}

// Product type and download file

void TQxFrameBrick::cbxPTypeChange()
{
    if (FUpdating || !FTopic || !FItem || !FBrickVal)
        return;
    // Kept before the new type is written, because btnBrowseDownloadFileClick needs it to go back
    // when "file" was chosen and no file follows.
    FPreviousProductType = QxSettings::Get(FItem, kRowItem_ProductType);
    if (FPreviousProductType.isEmpty())
        FPreviousProductType = kRowItem_ProductType.Default;
    const QString type = cbxPType->currentText();
    QxSettings::Write(FItem, kRowItem_ProductType, type);
    FTopic->SetModified(true);
    ShowCart();
    if (type != u"file"_s) {
        pnlFileProduct->hide();
    } else {
        // A product that already names a source file just gets its panel back. Otherwise the file
        // dialog opens at once, and leaving it without a file calls this method again with the
        // former type.
        if (FItem->ReadString(u"shopinfo.dlfile.src"_s).isEmpty()) {
            btnBrowseDownloadFileClick();
            // Without a file the type went back, and that change showed the page again.
            if (QxSettings::Get(FItem, kRowItem_ProductType) != u"file"_s)
                return;
        }
        pnlFileProduct->show();
    }
    if (FView)
        FView->Reload();
}

bool TQxFrameBrick::DownloadFileNames(const QString &fileName, const QString &puid,
                                      QString &copyName, QString &offeredName)
{
    // Puts the product's uid before the extension so that equal file names of two products do not
    // collide. With "guide.PDF" and uid "p7", and a name the web-safe step leaves as it is, the
    // copy is "guide.p7.pdf". The out parameters are written only on success; a file without
    // extension or a product without uid is refused.
    const QFileInfo info(fileName);
    const QString extension = info.suffix();
    if (extension.isEmpty() || puid.isEmpty())
        return false;
    const QString name =
        MakeWebSafeName(info.completeBaseName() + u'.' + puid + u'.' + extension, GetUILanguage())
            .toLower();
    // The copy goes into "_downloads/" and nowhere else, and it must end as the name says:
    // otherwise the name offered to customers would be cut at the wrong place.
    const QString tail = (u'.' + puid + u'.' + extension).toLower();
    // The name must be longer than the tail, so something is left before ".p7.pdf", and a leading
    // dot or a ".." is refused.
    if (!IsSinglePathComponent(name) || name.contains(u".."_s) || name.startsWith(u'.') ||
        !name.endsWith(tail) || name.size() <= tail.size())
        return false;
    copyName = name;
    // Cuts the uid, its dot and the extension: "guide.p7.pdf" has 12 characters, 3 + 2 + 1 are
    // removed, "guide." stays and the extension is put back. The original extension is used, so
    // "guide.PDF" keeps its capitals for the customer although the copy is in lower case.
    offeredName = name.left(name.size() - (extension.size() + puid.size() + 1)) + extension;
    return true;
}

bool TQxFrameBrick::CopyDownloadFile(const QString &AFileName, TXMLTag *AItem)
{
    // There are two ways to fail: false when the product, site or names are not usable, and an
    // exception with the system's message when the copy itself fails. The item's three values are
    // written after the copy has succeeded.
    if (!FTopic || !AItem || !FTopic->FParentSite)
        return false;
    const QString folder = FTopic->FParentSite->FDirData + kDownloads;
    QDir().mkpath(folder);
    QString copyName, offeredName;
    if (!DownloadFileNames(AFileName, FTopic->ShopItem_GetPUID(AItem), copyName, offeredName))
        return false;
    const QString target = folder + copyName;
    // The user may pick the copy that already lies in the downloads folder. Source and target are
    // then one file, and removing the target would delete the very file to be copied.
    if (QFileInfo(AFileName).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
        // QFile::copy does not overwrite, so an earlier copy has to go first. If the copy then
        // fails, that earlier file is gone too, and btnBrowseDownloadFileClick drops the download
        // that pointed to it.
        QFile::remove(target);
        QFile source(AFileName);
        if (!source.copy(target))
            throw std::runtime_error(source.errorString().toStdString());
    }
    AItem->WriteString(u"shopinfo.dlfile.src"_s, AFileName);
    QxSettings::Write(AItem, kRowDlFile_Dst, copyName);
    QxSettings::Write(AItem, kRowDlFile_FileName, offeredName);
    return true;
}

void TQxFrameBrick::btnBrowseDownloadFileClick()
{
    if (!FTopic || !FItem || !FTopic->FParentSite)
        return;
    QString folder =
        ProgramServices().Settings().ReadString(u"DlgBrowseFile"_s, u"LastOpenDir"_s, QString());
    const QString current = FItem->ReadString(u"shopinfo.dlfile.src"_s);
    // A source stored with backslashes would be taken for one long file name on systems where they
    // do not separate folders. The dialog opens in the folder of the present source, or in the
    // last one used when there is none.
    if (!current.isEmpty())
        folder = QFileInfo(QString(current).replace(u'\\', u'/')).absolutePath();
    QFileDialog dialog(this, _("Browse for a file"), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // "Label|pattern": the label carries its pattern already.
    dialog.setNameFilter(_("Files (*.*)|*.*").section(u'|', 0, 0));

    bool set = false;
    QString failure;
    if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString file = dialog.selectedFiles().constFirst();
        if (QFileInfo(file).isFile()) {
            // The failure is kept as text and shown at the end of the method, after the product's
            // type and download have been brought back in line with each other.
            try {
                set = CopyDownloadFile(file, FItem);
            } catch (const std::runtime_error &error) {
                failure = QString::fromUtf8(error.what());
            }
        }
    }
    if (set) {
        FTopic->SetModified(true);
        edtDownloadFileSrc->setText(
            QFileInfo(FItem->ReadString(u"shopinfo.dlfile.src"_s)).fileName());
        edtDownloadFilename->setText(QxSettings::Get(FItem, kRowDlFile_FileName));
        // Called directly because textChanged does not fire when the new file gets the same
        // offered name as the old one.
        edtDownloadFilenameChange();
        return;
    }

    // A download whose copy is gone is no download.
    const QString folderOfCopies = FTopic->FParentSite->FDirData + kDownloads;
    // Reached after a cancelled dialog as well as a failed copy. A download whose copy still
    // exists is kept, so cancelling a change of file leaves the former file and the type "file" in
    // place.
    if (TXMLTag *dlfile = FItem->FindTag(u"shopinfo.dlfile"_s)) {
        const QString dst = dlfile->ReadString(u"dst"_s);
        if (dst.isEmpty() || !IsSinglePathComponent(dst) ||
            !QFileInfo(folderOfCopies + dst).isFile()) {
            FItem->DeleteTag(u"shopinfo.dlfile"_s);
            FTopic->SetModified(true);
        }
    }
    if (!FItem->FindTag(u"shopinfo.dlfile"_s)) {
        int line = 0;
        // The former type is not restored when it was "file" itself: cbxPTypeChange would find no
        // source and open the dialog again. The first line is used then, and also when the former
        // type is not in the list.
        if (FPreviousProductType != u"file"_s)
            line = qMax(0, cbxPType->findText(FPreviousProductType, Qt::MatchExactly));
        {
            // The lock must end with this block. cbxPTypeChange is called right after it to store
            // the type and refresh the page, and would return at once if FUpdating were still set.
            const QScopedValueRollback<bool> updating(FUpdating, true);
            cbxPType->setCurrentIndex(line);
        }
        cbxPTypeChange();
    }
    if (!failure.isEmpty())
        qxMessageDlg(_("The file could not be copied.") + u"\n\n"_s + failure, mtError,
                     TQxMsgDlgButtons::OK);
}

void TQxFrameBrick::cbxQteMaxChange()
{
    if (FUpdating || !FTopic || !FItem || !FBrickVal)
        return;
    // A download product's limit is left as it was stored.
    if (cbxPType->currentText() == u"file"_s)
        return;
    const int line = cbxQteMax->currentIndex();
    // The first line, or none selected, is stored as "-1"; other lines are stored as their own
    // text.
    QxSettings::Write(FItem, kRowProduct_MaxQuantity,
                      line <= 0 ? u"-1"_s : cbxQteMax->itemText(line));
    FTopic->SetModified(true);
}

// Taxes

void TQxFrameBrick::cbxTaxesSelect(int index)
{
    if (!FTopic || !FItem || index < 0 || index >= cbxTaxes->count())
        return;
    FSelectedTaxes.resize(cbxTaxes->count());
    FSelectedTaxes[index] = !FSelectedTaxes[index];
    // Stores just the differences from what each tax line does by itself. With "a=1/20%#VAT" and
    // "b=0/2#Eco", unticking the first and ticking the second writes "a=0,b=1"; putting both back
    // writes an empty value, and the product follows the site's taxes again.
    QStringList exceptions;
    for (int i = 0; i < cbxTaxes->count(); ++i) {
        const QString line = cbxTaxes->itemText(i);
        const bool automatic = TaxIsAutomatic(line);
        if (FSelectedTaxes[i] && !automatic)
            exceptions << TaxUid(line) + u"=1"_s;
        else if (!FSelectedTaxes[i] && automatic)
            exceptions << TaxUid(line) + u"=0"_s;
    }
    QxSettings::Write(FItem, kRowProduct_Taxes, exceptions.join(u','));
    FTopic->SetModified(true);
    // The closed box is drawn from FSelectedTaxes, and ticking the current row again changes
    // nothing that the combo would notice, so it has to be repainted by hand.
    cbxTaxes->update();
    UpdateTaxesLabel();
}

void TQxFrameBrick::UpdateTaxesLabel()
{
    // isHidden() tells whether the list itself was hidden, so the label is still worked out while
    // the window around it is not yet on screen.
    if (cbxTaxes->isHidden() || !FTopic || !FTopic->FParentSite)
        return;
    double price = 0;
    if (!ReadNumber(edtPrice->text(), price))
        price = 0;
    FTRate = 0;
    FTFixed = 0;
    for (int i = 0; i < cbxTaxes->count() && i < FSelectedTaxes.size(); ++i) {
        if (!FSelectedTaxes[i])
            continue;
        const QString line = cbxTaxes->itemText(i);
        const qsizetype slash = line.indexOf(u'/');
        const qsizetype hash = line.indexOf(u'#', slash + 1);
        // For "a=1/20%#VAT" the slash is at 3 and the hash at 7, so three characters are taken:
        // "20%". A percent sign sends the number to the rate total, its absence to the fixed
        // total; a value that is not a number is skipped.
        QString value = line.mid(slash + 1, hash < 0 ? -1 : hash - slash - 1);
        const bool rate = value.contains(u'%');
        value.remove(u'%');
        double number = 0;
        if (!ReadNumber(value, number))
            continue;
        (rate ? FTRate : FTFixed) += number;
    }
    TQxSite &site = *FTopic->FParentSite;
    // If prices include tax, the share inside the price is taken out: 120 at 20% gives 120 - 120 /
    // 1.2 = 20. If they do not, tax comes on top: 100 at 20% gives 20. Fixed amounts are added in
    // both cases, so a fixed 2 makes it 22.
    const double amount = site.VATIncluded() ? price - price / ((FTRate + 100) / 100) + FTFixed
                                             : price * FTRate / 100 + FTFixed;
    // Rounding to four decimals removes the small residue of the binary division before the amount
    // is formatted.
    const double rounded = std::round(amount * 10000) / 10000;
    lblTaxes->setText(_("Taxes (%s)").replace(u"%s"_s, site.FormatSiteCurrency(rounded)));
    lblTaxes->setToolTip(
        _("The taxes amount of this label is calculated for a delivery in your shop country"));
}

// Price, stock and the page's cart

void TQxFrameBrick::UpdateCartData()
{
    if (!FBrickVal || FUpdating || !FTopic || !FItem || !FTopic->UseCart())
        return;
    double number = 0;
    if (!ReadNumber(edtPrice->text(), number)) {
        // The lock keeps setText from starting mmoPriceChange, which would call this method again.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        edtPrice->setText(u"0"_s);
    }
    QString reference = edtReference->text().trimmed();
    // A reference too short to find the product by is not sent, and the box says so.
    QPalette palette;
    // Three characters is the same minimum as in edtReferenceExit. A shorter reference is sent as
    // an empty string and the box turns red; from three on, the plain palette set below gives the
    // box its inherited colours back.
    if (reference.size() < 3) {
        reference.clear();
        palette.setColor(QPalette::Base, Qt::red);
        palette.setColor(QPalette::Text, Qt::white);
    }
    edtReference->setPalette(palette);
    // The page's function takes its values by position: price, struck-out price, reference, stock
    // and status. The status comes last so that it can be left out without shifting the others.
    QStringList args{EncodeJSONString(TrimLeadingZeros(edtPrice->text())),
                     EncodeJSONString(QxSettings::Get(FItem, kRowProduct_StrikedPrice)),
                     EncodeJSONString(reference)};
    // The third product type sends "-1" as its stock and no status, whatever the stock controls
    // hold.
    if (cbxPType->currentIndex() == 2) {
        args << u"\"-1\""_s;
    } else {
        QString stock;
        // The stock is taken from the control in use. If the short list is shown, its first line
        // means "0" and the other an empty stock, the same mapping that cbxDefaultStockNoRTSChange
        // stores; otherwise the quantity box is sent as typed.
        if (!cbxDefaultStockNoRTS->isHidden())
            stock = cbxDefaultStockNoRTS->currentIndex() == 0 ? u"0"_s : QString();
        else
            stock = edtQuantity->text();
        args << EncodeJSONString(stock);
        const int status = cbxItemStockStatus->currentIndex();
        // The status goes out as its row plus two, so the first row is sent as 2. The order of the
        // list is therefore part of what the page receives.
        if (status >= 0)
            args << QString::number(status + 2);
    }
    RunPageScript(u"dosc(\"cd\","_s + EncodeJSONString(FTopic->ShopItem_GetPUID(FItem)) + u',' +
                  args.join(u',') + u");"_s);
}

void TQxFrameBrick::mmoPriceChange(QObject *Sender)
{
    if (!FBrickVal || FUpdating || !FTopic || !FItem)
        return;
    if (Sender == edtPrice) {
        double number = 0;
        if (!ReadNumber(edtPrice->text(), number)) {
            const QScopedValueRollback<bool> updating(FUpdating, true);
            edtPrice->setText(u"0"_s);
        }
        // The box keeps what was typed, while the stored price goes through TrimLeadingZeros as
        // the one sent to the cart does.
        QxSettings::Write(FItem, kRowProduct_Price, TrimLeadingZeros(edtPrice->text()));
        UpdateTaxesLabel();
        // Without the cart the page has no script to take the new price, so its price element is
        // replaced directly, leaving the struck-out one alone. With the cart, UpdateCartData below
        // sends it.
        if (!FTopic->UseCart())
            RunJS(u"$(\"{PARA} .qx-price:not(.striked)\").replaceWith(\"{VALUE}\")"_s,
                  FTopic->FParentSite->FormatPriceToHTML(edtPrice->text(), false));
    }
    FTopic->SetModified(true);
    UpdateCartData();
}

void TQxFrameBrick::cbxShipCstChange()
{
    if (FUpdating || !FTopic || !FItem || !FBrickVal)
        return;
    const int line = cbxShipCst->currentIndex();
    // The first line removes the stored value instead of writing one, so the product holds no
    // shipping cost of its own.
    if (line <= 0) {
        FItem->DeleteTag(QxSettings::StoredPath(kRowProduct_ShippingCost));
    } else {
        const QString text = cbxShipCst->itemText(line);
        const qsizetype equal = text.indexOf(u'=');
        QxSettings::Write(FItem, kRowProduct_ShippingCost,
                          equal <= 0 ? QString() : text.left(equal));
    }
    FTopic->SetModified(true);
}

void TQxFrameBrick::cbxDefaultStockNoRTSChange()
{
    if (FUpdating || !FTopic || !FItem || !FBrickVal)
        return;
    QxSettings::Write(FItem, kRowProduct_Quantity,
                      cbxDefaultStockNoRTS->currentIndex() == 1 ? QString() : u"0"_s);
    FTopic->SetModified(true);
    UpdateCartData();
}

void TQxFrameBrick::chkUseProdMsgClick()
{
    if (FUpdating || !FTopic || !FItem || !FBrickVal)
        return;
    // The label and default text boxes can be edited only while the message is in use; what they
    // hold is not cleared, so ticking the box again brings it back.
    const bool used = chkUseProdMsg->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{
             edtProdTextLabel, lblProdTextLabel, edtProdTextDefaultValue, lblProdTextDefaultValue})
        control->setEnabled(used);
    QxSettings::Write(FItem, kRowProduct_CustomMessageUsed, used);
    FTopic->SetModified(true);
    if (FView)
        FView->Reload();
}

// Placement and presentation

void TQxFrameBrick::cbxPriceAlignChange()
{
    if (!FTopic || !FItem || !FBrickVal)
        return;
    const int line = cbxPriceAlign->currentIndex();
    // The string is a script prefix ending in a dot, to which the branches below append the jQuery
    // class calls. Both float classes are handled in each branch, so the former side does not
    // linger.
    const QString product = ElementById(FTopic->ShopItem_GetPUID(FItem)) + u'.';
    QString script;
    QString align;
    if (line == 1) {
        align = u"left"_s;
        script = product + u"removeClass(\"float-r\").addClass(\"float-l\");"_s;
    } else if (line == 2) {
        align = u"right"_s;
        script = product + u"removeClass(\"float-l\").addClass(\"float-r\");"_s;
    } else {
        script = product + u"removeClass(\"float-r float-l\");"_s;
    }
    // The picture's badge is moved with the price: to "qx-badge-tr" when the price goes left, and
    // to "qx-badge-tl" in the other cases, again without reloading the page.
    const QString badge = QxSettings::Get(FBrickVal, kRowPicture_BadgeMUID);
    if (!badge.isEmpty())
        script += ElementById(MakeCssClassName(badge, u"bdgi-"_s)) +
                  (line == 1 ? u".removeClass(\"qx-badge-tl\").addClass(\"qx-badge-tr\");"_s
                             : u".removeClass(\"qx-badge-tr\").addClass(\"qx-badge-tl\");"_s);
    QxSettings::Write(FItem, kRowProduct_CartFormAlign, align);
    FTopic->SetModified(true);
    RunPageScript(script);
}

void TQxFrameBrick::cbxCartObjWidthChange()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    // No line selected falls back to "1", the value of the "auto" line. The width is stored on the
    // topic and not on the item, so it holds for the page's products together and no FItem is
    // needed.
    QString value = u"1"_s;
    const int line = cbxCartObjWidth->currentIndex();
    if (line >= 0) {
        const QString text = cbxCartObjWidth->itemText(line);
        value = text.mid(text.lastIndexOf(u'=') + 1);
    }
    FTopic->SetCartObjWidth(value);
    FTopic->SetModified(true);
    RefreshParagObject();
}

void TQxFrameBrick::spbPropagMPModeClick()
{
    if (!FTopic || FTopic->GetType() != u"catalogue"_s || cbxMPMode->currentIndex() < 0)
        return;
    const QString line = cbxMPMode->currentText();
    const qsizetype equal = line.indexOf(u'=');
    const QString name = equal < 0 ? line : line.left(equal);
    const QString question =
        _("Apply this presentation \"%s\" to all products in the catalog").replace(u"%s"_s, name) +
        u" ?"_s;
    // This overwrites the presentation of products other than the one shown, hence the question
    // first. Any answer but Yes leaves the catalogue untouched.
    if (qxMessageDlg(question, mtConfirmation, TQxMsgDlgButtons::YesNo) != mrYes)
        return;
    // The name asked about is the part before the first "=", the value written the part after the
    // last one. It goes to the first picture element of each item, and items without one are
    // passed over.
    const QString value = line.mid(line.lastIndexOf(u'=') + 1);
    for (TXMLTag *item : FTopic->Item_GetAllItems())
        if (TXMLTag *first = FTopic->Item_GetFirstBrickVal(item))
            QxSettings::Write(first, kRowPicture_MultiMode, value);
    FTopic->SetModified(true);
}

// The shop menu

void TQxFrameBrick::PopupBizMenu(const QPoint &screenPoint)
{
    popBIZsettings->popup(screenPoint);
}

void TQxFrameBrick::sbtBizSettingsClick()
{
    PopupBizMenu(sbtBizSettings->mapToGlobal(QPoint(0, sbtBizSettings->height())));
}

void TQxFrameBrick::btnCartOptionsClick()
{
    // The label's geometry is in the panel's coordinates, so the panel does the mapping. The menu
    // opens level with the label's top, 32 pixels to its left.
    PopupBizMenu(pnlSubProducts->mapToGlobal(
        QPoint(btnCartOptions->geometry().left() - 32, btnCartOptions->geometry().top())));
}

void TQxFrameBrick::mnuBizClick(int page)
{
    TQxMainForm *main = MainWindow();
    if (!main)
        return;
    switch (page) {
    case 0:
        main->SettingsBizCartConfig();
        break;
    case 1:
        // The page is loaded again only when the dialog reports a change.
        if (main->SettingsBizCountries() && FView)
            FView->Reload();
        break;
    case 2:
        main->SettingsBizTaxes();
        break;
    case 3:
        main->SettingsBizPayments();
        break;
    case 4:
        main->SettingsBizShipments();
        break;
    case 5:
        main->SettingsBizRebates();
        break;
    case 6:
        main->GotoFrame(30, 13);
        break;
    case 7:
        main->SettingsBizOrderForm();
        break;
    case 8:
        main->SettingsBizOrderConfig();
        break;
    case 9:
        if (main->SettingsBizUpdateStockManually()) {
            // The stock dialog may have changed the product on display, so the frame's boxes are
            // filled again before the page is reloaded. Otherwise they would show the former
            // quantity, and the next step would count from it.
            Load();
            if (FView)
                FView->Reload();
        }
        break;
    default:
        break;
    }
}

// Reference, stock, weight, sale, customer text, countries and copies

namespace {

// The keys of the product boxes and the reference's focus, handed to the frame's handlers.
class TProductBoxFilter : public QObject
{
public:
    explicit TProductBoxFilter(TQxFrameBrick *frame)
        : QObject(frame)
        , FFrame(frame)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box)
            return false;
        const bool reference = box == FFrame->edtReference;
        // Focus events are noticed and then passed on: the method still returns false for them, or
        // the box would not get its caret.
        if (reference && event->type() == QEvent::FocusIn)
            FFrame->edtReferenceEnter();
        else if (reference && event->type() == QEvent::FocusOut)
            FFrame->edtReferenceExit();
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Shortcuts (a paste among them) and keys that type nothing go their way: what they
        // bring is cleaned by the change handlers.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = key->text();
        // Arrows, function keys and the like carry no text, while Tab, Enter and Escape carry an
        // unprintable character. These go to the box unfiltered; Backspace goes on to the
        // handlers, which accept it.
        if (text.size() != 1 || (!text[0].isPrint() && text[0] != u'\b'))
            return false;
        QChar typed = text[0];
        if (reference)
            return !FFrame->edtReferenceKeyPress(typed);
        if (!FFrame->edtPriceKeyPress(box, typed))
            return true;
        // The handler takes the key by reference and may exchange it. The new character is then
        // inserted here, which fires textChanged as typing does, and the original key is
        // swallowed.
        if (typed != text[0]) {
            box->insert(QString(typed));
            return true;
        }
        return false;
    }

private:
    TQxFrameBrick *FFrame;
};

// The rows of the replenishment list, drawn by the frame.
class TStockStatusDelegate : public QStyledItemDelegate
{
public:
    explicit TStockStatusDelegate(TQxFrameBrick *frame, QObject *parent)
        : QStyledItemDelegate(parent)
        , FFrame(frame)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The frame sets its own pen and brush on the shared painter, so its state is saved and
        // put back for the rows that follow.
        painter->save();
        painter->setFont(option.font);
        FFrame->cbxItemStockStatusDrawItem(painter, index.row(), option.rect,
                                           option.state & QStyle::State_Selected);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Twenty pixels leave two above and two below the 16-pixel drawing that DrawStockStatus
        // centres in the row.
        size.setHeight(qMax(size.height(), 20));
        return size;
    }

private:
    TQxFrameBrick *FFrame;
};

bool IsReferenceChar(QChar c)
{
    // Spelled out as ranges because isLetterOrNumber() would let accented and non-Latin letters
    // in. The key filter and the clean-up in edtReferenceChange share this rule, so typed and
    // pasted references end up alike.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'_';
}

// Writes the element's copy of the source's child at path (none: the target has none either).
void CopyShopElement(const TXMLTag *source, TXMLTag *target, const QString &path)
{
    target->DeleteTag(path);
    // The content travels as XML text, so the target gets nodes of its own and later edits of one
    // product do not reach the other.
    const TXMLTag *from = source ? source->FindTag(path) : nullptr;
    if (!from)
        return;
    (void)target->FindTag(path, true)->ParseXML(from->GenerateXML());
}

} // namespace

void TQxFrameBrick::ConnectProductInfoControls()
{
    auto *filter = new TProductBoxFilter(this);
    for (QLineEdit *box : {edtPrice, edtQuantity, mmoShippingWeight, edtReference})
        box->installEventFilter(filter);
    edtQuantity->setMaxLength(20);

    // The up-down button only steps: the quantity is the box beside it.
    updQuantity->setRange(-999999999, 999999999);
    updQuantity->setFixedWidth(qMax(24, updQuantity->minimumSizeHint().height()));
    if (auto *own = updQuantity->findChild<QLineEdit *>())
        own->setReadOnly(true);
    connect(updQuantity, &QSpinBox::valueChanged, this, [this](int value) {
        // The direction is found by comparing with the last value. That value is recorded even
        // while FUpdating is set, so the next step is not compared with an outdated number.
        const int before = FQuantityUpDownValue;
        FQuantityUpDownValue = value;
        if (!FUpdating && value != before)
            updQuantityClick(value > before);
    });

    // ConnectProductControls gives this list its closed text; here its open rows get their
    // drawing, so both are needed for the same words in either state.
    cbxItemStockStatus->setItemDelegate(new TStockStatusDelegate(this, cbxItemStockStatus));

    connect(edtReference, &QLineEdit::textChanged, this, [this] { edtReferenceChange(); });
    connect(edtQuantity, &QLineEdit::textChanged, this, [this] { edtQuantityChange(); });
    connect(cbxItemStockStatus, &QComboBox::activated, this,
            [this] { cbxItemStockStatusChange(); });
    connect(mmoShippingWeight, &QLineEdit::textChanged, this,
            [this] { mmoShippingWeightChange(); });
    connect(chkDisableOrder, &QCheckBox::clicked, this, [this] { chkDisableOrderClick(); });
    connect(edtProdTextLabel, &QLineEdit::textChanged, this, [this] { edtProdTextLabelChange(); });
    connect(edtProdTextDefaultValue, &QLineEdit::textChanged, this,
            [this] { edtProdTextDefaultValueChange(); });
    connect(edtDownloadFilename, &QLineEdit::textChanged, this,
            [this] { edtDownloadFilenameChange(); });
    connect(btnExCnt, &QPushButton::clicked, this, [this] { btnExCntClick(); });
    connect(btnAddSubProducts, &QPushButton::clicked, this, [this] { btnAddSubProductsClick(); });

    // "Copy to other products" under the sub-products button.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    imgBIZDuplicateProductInfo = new QLabel(pnlSubProducts);
    imgBIZDuplicateProductInfo->setObjectName(u"imgBIZDuplicateProductInfo"_s);
    imgBIZDuplicateProductInfo->setPixmap(ProgramIcon(u"content-copy"_s).pixmap(16, 16));
    nklBIZDuplicateProductInfo = new TNKLabel(pnlSubProducts);
    nklBIZDuplicateProductInfo->setObjectName(u"nklBIZDuplicateProductInfo"_s);
    nklBIZDuplicateProductInfo->setText(_("Copy to other products"));
    nklBIZDuplicateProductInfo->SetHyperLink(true);
    row->addWidget(imgBIZDuplicateProductInfo);
    row->addWidget(nklBIZDuplicateProductInfo, 1);
    static_cast<QBoxLayout *>(pnlSubProducts->layout())->addLayout(row);
    connect(nklBIZDuplicateProductInfo, &TNKLabel::Clicked, this,
            [this] { nklBIZDuplicateProductInfoClick(); });

    BindDialogControl(btnAddSubProducts, &TQxEditorHooks::DialogCustomSubProducts);
    BindDialogControl(nklBIZDuplicateProductInfo, &TQxEditorHooks::DialogDuplicateProductInfo);
}

bool TQxFrameBrick::edtPriceKeyPress(QLineEdit *Sender, QChar &Key)
{
    // True lets the key through. For the quantity the digits and Backspace are the whole set, so a
    // minus sign or a decimal point cannot be typed there.
    if (Key == u'\b' || (Key >= u'0' && Key <= u'9'))
        return true;
    // The stock is a whole number.
    if (Sender == edtQuantity)
        return false;
    // Prices and weights take a decimal number as the coordinates do.
    return edtMapLatitudeKeyPress(Sender, Key);
}

bool TQxFrameBrick::edtReferenceKeyPress(QChar Key)
{
    return Key == u'\b' || IsReferenceChar(Key);
}

void TQxFrameBrick::edtReferenceEnter()
{
    // Remembered on entry so that edtReferenceExit can put it back when the user leaves fewer than
    // three characters.
    FReferenceBeforeChanges = edtReference->text();
}

void TQxFrameBrick::edtReferenceExit()
{
    // Short references are stored while the user types, so restoring the text matters: setText
    // fires edtReferenceChange, which writes the former reference back and refreshes the cart.
    if (edtReference->text().trimmed().size() < 3)
        edtReference->setText(FReferenceBeforeChanges);
}

void TQxFrameBrick::edtReferenceChange()
{
    if (!FBrickVal || FUpdating || !FTopic || !FItem)
        return;
    const QString typed = edtReference->text();
    QString reference;
    // Each dropped character that stood before the caret moves it back by one. Pasting "A B-1"
    // leaves the caret at 5; the space at position 1 is dropped, the text becomes "AB-1" and the
    // caret 4.
    int caret = edtReference->cursorPosition();
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (IsReferenceChar(typed[i]))
            reference += typed[i];
        else if (i < edtReference->cursorPosition())
            --caret;
    }
    if (reference != typed) {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        edtReference->setText(reference);
        // setText puts the caret at the end, which would throw the user out of place when
        // correcting the middle of the reference.
        edtReference->setCursorPosition(caret);
    }
    QxSettings::Write(FItem, kRowItem_Reference, reference);
    FTopic->SetModified(true);
    // With the cart the page's own script shows the reference (UpdateCartData below).
    if (!FTopic->UseCart())
        RunPageScript(ElementById(u"pref"_s + FTopic->ShopItem_GetPUID(FItem)) + u".text("_s +
                      EncodeJSONString(reference) + u");"_s);
    UpdateCartData();
}

void TQxFrameBrick::edtQuantityChange()
{
    if (!FBrickVal || FUpdating || !FTopic || !FItem)
        return;
    QxSettings::Write(FItem, kRowProduct_Quantity, edtQuantity->text());
    FTopic->SetModified(true);
    UpdateCartData();
}

void TQxFrameBrick::updQuantityClick(bool bUp)
{
    if (FUpdating || !FTopic || !FItem)
        return;
    // A disabled box with the cart in use means the stock belongs to the sub-products, so a step
    // opens their dialog. The button is disabled first, so that it cannot step again behind the
    // dialog.
    if (!edtQuantity->isEnabled() && FTopic->UseCart()) {
        updQuantity->setEnabled(false);
        btnAddSubProductsClick();
        return;
    }
    bool ok = false;
    int quantity = edtQuantity->text().trimmed().toInt(&ok);
    // An empty or unreadable box counts as 0: a step up gives 1, a step down stays at 0.
    if (!ok)
        quantity = 0;
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        // The sum is made in 64 bits, because the box may hold the largest int and one more would
        // overflow before the limits are applied.
        const qint64 next = qint64(quantity) + (bUp ? 1 : -1);
        edtQuantity->setText(QString::number(qBound(qint64(0), next, qint64(999999999))));
    }
    // The lock above silenced textChanged, so storing and sending the new quantity is done by this
    // one call.
    edtQuantityChange();
}

void TQxFrameBrick::cbxItemStockStatusChange()
{
    if (!FBrickVal || FUpdating || !FTopic || !FItem || cbxItemStockStatus->currentIndex() < 0)
        return;
    const QString status = cbxItemStockStatus->currentText();
    // The internal name is stored, not the translated label, so the product keeps its status when
    // the site's language changes. The label goes to the tooltip alone.
    QxSettings::Write(FItem, kRowProduct_StockStatus, status);
    FTopic->SetModified(true);
    cbxItemStockStatus->setToolTip(
        FTopic->FParentSite ? FTopic->FParentSite->GetStockStatusLabelFromInternalName(status)
                            : status);
    UpdateCartData();
}

void TQxFrameBrick::DrawStockStatus(QPainter *painter, const QString &status, const QRect &Rect,
                                    bool bFill)
{
    // The caller must have set brush and pen beforehand: the background is filled with the
    // painter's brush and the text below is drawn with its pen.
    if (bFill)
        painter->fillRect(Rect, painter->brush());
    const QIcon icon = StockStatusIcon(status);
    if (!icon.isNull() && cbxItemStockStatus->findText(status, Qt::MatchExactly) >= 0) {
        const QSize size(16, 16);
        // Asking for the device's pixel ratio gives a sharp drawing on high-density screens while
        // it still covers 16 by 16 logical pixels.
        const QPixmap picture = icon.pixmap(size, painter->device()->devicePixelRatioF());
        painter->drawPixmap(
            QRect(QPoint(Rect.left() + 2, Rect.top() + (Rect.height() - 16) / 2), size), picture);
    }
    // In 48 pixels or less the drawing stands alone, as no useful part of the label would fit.
    if (Rect.width() <= 48)
        return;
    QString label = FTopic && FTopic->FParentSite
                        ? FTopic->FParentSite->GetStockStatusLabelFromInternalName(status)
                        : QString();
    if (label.isEmpty())
        label = status;
    // The text starts 22 pixels in: a margin of 2, the drawing's 16 and a gap of 4. Rows without a
    // drawing keep the same indent and stay aligned.
    painter->drawText(Rect.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
}

void TQxFrameBrick::cbxItemStockStatusDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                               bool bSelected)
{
    const QPalette &palette = cbxItemStockStatus->palette();
    const bool enabled = cbxItemStockStatus->isEnabled();
    // Set before DrawStockStatus is called, since that method fills with this brush. A disabled
    // list is not shown as selected, and its rows get the background without drawing or text.
    painter->setBrush(bSelected && enabled ? palette.highlight() : palette.base());
    if (!enabled)
        painter->setPen(palette.color(QPalette::Disabled, QPalette::Text));
    else
        painter->setPen(bSelected ? palette.color(QPalette::HighlightedText)
                                  : palette.color(QPalette::Text));
    if (Index >= 0 && Index < cbxItemStockStatus->count() && enabled)
        DrawStockStatus(painter, cbxItemStockStatus->itemText(Index), Rect, true);
    else
        painter->fillRect(Rect, painter->brush());
}

void TQxFrameBrick::mmoShippingWeightChange()
{
    if (FUpdating || !FBrickVal || !FTopic || !FItem)
        return;
    {
        // Checking the number may rewrite the box, which would start this handler again; the text
        // is read after the check, so the corrected one is stored.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        ValidateFloatEdit(mmoShippingWeight, QString());
    }
    const QString weight = mmoShippingWeight->text().section(u'\n', 0, 0);
    // An empty box stays empty in the product instead of being turned into a number by the
    // trimming.
    QxSettings::Write(FItem, kRowProduct_ShippingWeight,
                      weight.isEmpty() ? QString() : TrimLeadingZeros(weight));
    FTopic->SetModified(true);
}

void TQxFrameBrick::chkDisableOrderClick()
{
    if (FUpdating || !FBrickVal || !FTopic || !FItem)
        return;
    QxSettings::Write(FItem, kRowProduct_OrderDisabled, chkDisableOrder->isChecked());
    FTopic->SetModified(true);
    if (FView)
        FView->Reload();
}

void TQxFrameBrick::edtProdTextLabelChange()
{
    if (FUpdating || !FBrickVal || !FTopic || !FItem || !FTopic->FParentSite)
        return;
    const QString text = edtProdTextLabel->text();
    QxSettings::Write(*FTopic->FParentSite, FItem, kRowProduct_CustomMessageLabel, text);
    FTopic->SetModified(true);
    // Typed text reaches the page as text and as a string literal, never as markup.
    if (FTopic->UseCart()) {
        const QString puid = FTopic->ShopItem_GetPUID(FItem);
        const QString value = EncodeJSONString(text);
        // One text serves two elements: the caption above the customer's field and the placeholder
        // inside it. Both are patched in place, so the page is not reloaded at each keystroke.
        RunPageScript(ElementById(u"pmsglbl"_s + puid) + u".text("_s + value + u");"_s +
                      ElementById(u"pmsg"_s + puid) + u".attr(\"placeholder\","_s + value +
                      u");"_s);
    }
}

void TQxFrameBrick::edtProdTextDefaultValueChange()
{
    if (FUpdating || !FBrickVal || !FTopic || !FItem || !FTopic->FParentSite)
        return;
    const QString text = edtProdTextDefaultValue->text();
    QxSettings::Write(*FTopic->FParentSite, FItem, kRowProduct_CustomMessageDefault, text);
    FTopic->SetModified(true);
    // The default text becomes the value of the same field whose placeholder is set by
    // edtProdTextLabelChange. Without the cart the change is stored and the page left alone.
    if (FTopic->UseCart())
        RunPageScript(ElementById(u"pmsg"_s + FTopic->ShopItem_GetPUID(FItem)) + u".val("_s +
                      EncodeJSONString(text) + u");"_s);
}

void TQxFrameBrick::btnExCntClick()
{
    if (FUpdating || !FTopic || !FItem || !FTopic->FParentSite)
        return;
    TQxShopDialogs *dialogs = ShopDialogs();
    if (!dialogs) {
        TellDialogUnavailable(this);
        return;
    }
    TQxSite &site = *FTopic->FParentSite;
    QString storeCountry, storeState;
    // The button itself carries the excluded countries in a property. The dialog starts from that
    // value and changes it through the reference, so the property must be kept equal to what is
    // stored in the item.
    QString countries = btnExCnt->property("HelpKeyword").toString();
    if (!dialogs->SelectCountries(this, u';' + site.SC_CountryList() + u';',
                                  _("Select the countries to exclude for this item"), storeCountry,
                                  storeState, countries, true))
        return;
    btnExCnt->setProperty("HelpKeyword", countries);
    btnExCnt->setWhatsThis(countries);
    QxSettings::Write(FItem, kRowProduct_ExcludedCountries, countries);
    const QString names = countries.isEmpty()
                              ? QString()
                              : site.GetSC_CountriesAsList(GetUILanguageID(), countries, false);
    btnExCnt->setText(names.isEmpty() ? _("<none>") : names);
    btnExCnt->setToolTip(btnExCnt->text());
    FTopic->SetModified(true);
}

void TQxFrameBrick::btnAddSubProductsClick()
{
    if (FUpdating || !FTopic || !FItem || !FBrickVal)
        return;
    TQxDialogCustomSubProductsArgs args;
    args.AOwner = this;
    args.ATopic = FTopic;
    args.ABrickVal = FBrickVal;
    args.lblCustPrice = lblPrice->text();
    args.lblCustVATVisible = !cbxTaxes->isHidden();
    if (!OpenDialogCustomSubProducts(args).IsOK())
        return;
    // The stock of an item with sub-product kinds is theirs.
    if (FTopic->Item_UseCTT(FItem)) {
        QxSettings::Write(FItem, kRowProduct_Quantity, QString());
        // Clearing the box would otherwise start edtQuantityChange, storing the quantity a second
        // time and sending the cart before ShowCart has brought the controls up to date.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        edtQuantity->clear();
    }
    FTopic->SetModified(true);
    ShowCart();
    if (FView)
        FView->Reload();
}

void TQxFrameBrick::nklBIZDuplicateProductInfoClick()
{
    if (FUpdating || !FTopic || !FItem)
        return;
    TQxDialogDuplicateProductInfoArgs args;
    args.AOwner = this;
    args.ATopic = FTopic;
    args.AItem = FItem;
    const TQxDialogDuplicateProductInfoResult result = OpenDialogDuplicateProductInfo(args);
    if (!result.IsOK())
        return;
    // Null when the product has no shop data at all; CopyShopElement then removes the element from
    // the target, so the copy is as empty as the source.
    const TXMLTag *source = FItem->FindTag(kShopInfo);
    const QString defs = u"subitems_defs"_s;
    const QString subItems = u"subitems"_s;
    // Only the other products of this catalogue receive the copy.
    const TXMLTags products = FTopic->Item_GetAllItems();
    bool copied = false;
    for (const TQxDuplicateProductRow &row : result.lvwProducts) {
        // The product on display must be left out: CopyShopElement deletes the target's element
        // before it reads the source, and with both the same the data would be lost.
        if (!(result.rbtAllProducts || row.Checked) || !row.Item || row.Item == FItem ||
            !products.contains(row.Item))
            continue;
        TXMLTag *target = row.Item->FindTag(kShopInfo, true);
        if (result.chkCopyCTT)
            CopyShopElement(source, target, defs);
        if (result.chkCopyPrices || result.chkCopyShippingValues) {
            if (result.chkCopyPrices) {
                // A product without a price or weight of its own hands over "0.00", so the
                // receivers do not keep their former number. The struck-out price goes over even
                // when empty, which clears an old one.
                QxSettings::Write(row.Item, kRowProduct_Price,
                                  QxSettings::GetOr(FItem, kRowProduct_Price, u"0.00"_s));
                QxSettings::Write(row.Item, kRowProduct_StrikedPrice,
                                  QxSettings::Get(FItem, kRowProduct_StrikedPrice));
            }
            if (result.chkCopyShippingValues)
                QxSettings::Write(row.Item, kRowProduct_ShippingWeight,
                                  QxSettings::GetOr(FItem, kRowProduct_ShippingWeight, u"0.00"_s));
            // Sub-products carry their own prices and weights: they go only with those.
            if (result.chkCopyCTT)
                CopyShopElement(source, target, subItems);
        }
        copied = true;
    }
    // The topic is marked once, and only if at least one product passed the tests above. The
    // product on display has not changed, so its boxes and page need no refresh.
    if (copied)
        FTopic->SetModified(true);
}
