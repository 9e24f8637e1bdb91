#include "pagetools/SaveDestination.h"

#include "widgets/DialogAnchor.h"

#include <QFileDialog>

std::optional<QString> chooseSaveDestination(const QString &name, const QString &folder,
                                             const QString &filter, const QString &extension)
{
    QFileDialog dialog(dialogAnchor());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(extension);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
