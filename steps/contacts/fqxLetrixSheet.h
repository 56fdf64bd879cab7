#pragma once

// The Letrix sheet of the publish step's "Notify your contacts" page: the address of the site's
// Letrix subscribe form (pasted, deleted), the subscribe form's settings, and the buttons that
// export the contacts and promote the products to the service.

#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;
class TQxSite;

class TQxLetrixSheet : public QWidget
{
    Q_OBJECT

public:
    // updating: the frame's flag, set while it fills its controls.
    TQxLetrixSheet(QWidget *parent, bool &updating);

    QLineEdit *edtLetrixURL;
    QToolButton *sbtPasteLetrixURL, *sbtDeleteLetrixUrl;
    QPushButton *btnSubscribeForm, *btnExportContactsToLetrix, *btnMailPromoteProducts;

    // Shows the site's subscribe-form address, the delete button enabled while Letrix is used.
    void Load(const TQxSite &site);
    void sbtPasteLetrixURLClick();
    void sbtDeleteLetrixUrlClick();
    void btnSubscribeFormClick();
    void btnMailPromoteProductsClick();

private:
    bool &FUpdating;
};
