#include "steps/uqxDialogHooks.h"

#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/theme/fqxDialogChangeTheme.h"
#include "editor/uqxEditorHooks.h"
#include "steps/forms/fqxDialogFormField.h"
#include "steps/forms/fqxDialogFormSettings.h"
#include "steps/forms/fqxDialogISPollConfig.h"
#include "steps/forms/fqxDialogIServBlogConfig.h"
#include "steps/forms/fqxDialogIServMLConfig.h"
#include "steps/forms/fqxDialogSelectUserAccounts.h"
#include "steps/forms/fqxDialogSiteFields.h"
#include "steps/shop/fqxDialogAddProduct.h"
#include "steps/shop/fqxDialogCustomSubProducts.h"
#include "steps/shop/fqxDialogDuplicateProductInfo.h"
#include "steps/shop/fqxDialogExportCatalogs.h"
#include "steps/shop/fqxDialogImportCatalogs.h"
#include "steps/shop/fqxDialogMorePrices.h"
#include "steps/sites/fqxDialogCreateDirectory.h"

// Each dialog of the editor installs its hook here, as EditorHooks().DialogEditLink = ...; a
// hook left unset keeps the controls that would open it disabled, and a command that reaches it
// tells the user the dialog is not there yet.
//
// The media file choice is not installed: unset, the editor asks with the system's own file
// dialog, and installing that same dialog here would only move it away from the one place that
// uses it.
void InstallDialogHooks()
{
    // The main window's question for a new site's name and folder.
    InstallCreateDirectoryDialog();
    // The main window's question for a new site's first theme: the theme gallery.
    InstallChangeThemeDialog();
    // The dialogs of the paragraph editor and of the topics step.
    InstallEditorDialogs();
    // The editor of one field of a form, for form paragraphs and the order form.
    InstallFormFieldDialog();
    // Where a form paragraph sends its data.
    InstallFormSettingsDialog();
    // The user accounts of the site and those allowed on a protected topic.
    InstallSelectUserAccountsDialog();
    // The export of catalogue products to a CSV or XML file.
    InstallExportCatalogsDialog();
    // The product panel's struck-through price and prices by quantity.
    InstallMorePricesDialog();
    // What of a product goes to the other products of its catalogue.
    InstallDuplicateProductInfoDialog();
    // A product's sub-product categories and the information of each combination.
    InstallCustomSubProductsDialog();
    // The import of products into a catalogue from a file.
    InstallImportCatalogsDialog();
    // The site-wide options of the visitors' comments.
    InstallIServBlogConfigDialog();
    // The site's polls, and the mailing list's service and form.
    InstallPollConfigDialog();
    InstallMailingListConfigDialog();
    // The topics step's new product or item of a catalogue.
    InstallAddProductDialog();
    // The site's library of text and script fields, from the design page's field commands.
    InstallSiteFieldsDialog();
}
