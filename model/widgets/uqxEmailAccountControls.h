#pragma once

class QComboBox;

// Fills a mail account selector of the open site: "PHP mail() function of your host" first, then
// the user name of every stored account in document order. With ASelectDefault the site's
// default account is selected (compared without case), else, or when it is not listed, the
// first entry.
void FillComboBoxWithAccounts(QComboBox *AComboBox, bool ASelectDefault);
