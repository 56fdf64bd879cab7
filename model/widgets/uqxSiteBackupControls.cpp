/*
 * Lists a site's backup files in a tree widget, one row a file, built from the file's own name,
 * size and date.
 */
#include "model/widgets/uqxSiteBackupControls.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"

#include <QFileInfo>
#include <QTreeWidget>

void FillArchivesList(const TQxSite &site, QTreeWidget *lvwArchives)
{
    if (!lvwArchives)
        return;
    TNKWaitCursor waitCursor;
    lvwArchives->clear();
    QStringList files;
    FindFiles(site.WgaBackupFolder() + QStringLiteral("*") + QStringLiteral(".wga"), &files,
              faAnyFile & ~faDirectory, true, false, true);
    const quint32 lcid = GetUserLCID();
    for (const QString &file : std::as_const(files)) {
        const QFileInfo info(file);
        const TDateTime modified = GetFileDate(file);
        QString name = info.fileName();
        // Drops the four characters of ".wga", so "shop.wga" is shown as "shop".
        name.chop(4);
        // Giving the widget as parent appends the row to it and makes it the owner.
        auto *item = new QTreeWidgetItem(lvwArchives);
        item->setText(0, name);
        // Keeps the date as a value beside the name; column 2 holds only its text in the user's
        // format.
        item->setData(0, Qt::UserRole, modified);
        item->setText(1, FormatByteSize(info.size(), _("bytes"), _("KB"), _("MB"), _("GB")));
        item->setText(2, FormatDateTimeLCID(lcid, QStringLiteral("ddddd hh:nn"), modified));
        item->setText(3, file);
    }
    if (lvwArchives->topLevelItemCount() > 0)
        lvwArchives->setCurrentItem(lvwArchives->topLevelItem(0));
}
