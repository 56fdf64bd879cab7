#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLineEdit;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class QWidget;
class TNKLabel;
class TQxSite;
class TQxTheme;
class TQxThemeStylePages;
class TXMLTag;

// What the share-box panel uses of the topics step that owns it.
struct TQxThemeShareHost
{
    std::function<TQxTheme *()> Theme;
    std::function<TQxSite *()> Site;
    // Goes to the topics step with the share box element selected.
    std::function<void()> SelectSharebox;
    std::function<void()> ReloadPage;
    // The picture dialog: the chosen file, empty when cancelled.
    std::function<QString()> ChoosePicture;
    // Opens a help page of the program's link table.
    std::function<void(int linkNumber)> OpenHelp;
};

// The share box: the full editor's "Social Buttons" page (button set and size, animation, the
// networks and their accounts, the site's own links) and the quick "Social Buttons" section
// (Facebook and Twitter). Change handlers return at once while the topics step fills controls
// (its FUpdating); the custom list's buttons act whenever they are clicked.
class TQxThemeSharePanel : public QObject
{
    Q_OBJECT

public:
    // `updating` is the topics step's FUpdating. Connects the controls of the "Social Buttons"
    // page and takes the drawing of its set list.
    TQxThemeSharePanel(TQxThemeStylePages &pages, bool &updating, TQxThemeShareHost host,
                       QObject *parent = nullptr);

    // Makes the quick section's controls in the panel and connects them (its "More..." link
    // is left to its owner).
    void BuildQuickSocial(QWidget *panel);
    // Fills the quick section from the site, and the custom list and its "first" box; the
    // caller holds FUpdating.
    void LoadQuickSocial(TQxSite *site);

    void cbxSLSetChange();
    void cbxSLSetDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index);
    // `sender` tells a check box (or the animation list), which rebuilds the box, from an
    // account edit, which only stores.
    void chkSLChange(QObject *sender);
    void chkSLChangeQ(QObject *sender);
    void chkSLRSSQClick();
    // True when the ticked network's picture is missing from the theme: the box is unticked
    // (and, with showMessage, the user is told and taken to the share box).
    bool CheckShareButtonPicture(const QString &network, QCheckBox *check, bool showMessage);
    void imgSLCustAddClick();
    void imgSLCustDelClick();
    void imgSLCustMoveUpClick();
    void imgSLCustMoveDownClick();
    void imgSLCustomHelpClick();
    void lbxSLCustListClick();
    void edtSLCustNameChange();
    void edtSLCustURLChange();
    // The end of the typing of an address: an address that is not stored is said so and the
    // stored one comes back.
    void edtSLCustURLDone();
    void btnSLBrowseCustImageClick();
    void chkSLCustFirstClick();
    void UpdateSLCustom();

    // The pictures the set list draws for a set: those of the ticked networks its folder holds.
    QStringList SetPictures(const QString &set) const;

    // The quick section's controls, made by BuildQuickSocial.
    QCheckBox *chkSLFacebookQ = nullptr, *chkSLTwitterQ = nullptr;
    QLineEdit *edtSLFacebookQ = nullptr, *edtSLTwitterQ = nullptr;
    TNKLabel *nklMoreShareboxQ = nullptr;

    static constexpr int kHelpLink = 86;

    // What the panel reaches of the topics step; a test may wrap its members.
    TQxThemeShareHost FHost;

private:
    // The share box of the design page made again from the full page's networks.
    void RefreshSharebox();
    void Modified();
    TXMLTag *SelectedLink() const;
    TXMLTag *LinkList(bool create) const;
    void PictureNotRecognized();

    TQxThemeStylePages &FPages;
    bool &FUpdating;
};
