// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QLabel>
#include <QString>

// A label for a path too long for it: the middle gives way, so the file
// name at the end stays in sight, and the whole path is the tooltip. Its
// "text" property is the whole path.
class CPathLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString text READ Path WRITE SetPath)

public:
    explicit CPathLabel(QWidget* pParent = nullptr);

    const QString& Path() const { return m_strPath; }
    void SetPath(const QString& strPath);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void Elide();

    QString m_strPath;
};
