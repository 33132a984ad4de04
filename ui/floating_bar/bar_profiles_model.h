#pragma once

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

// The profiles the floating bar shows: those not hidden from it, in the store's order.
// A proxy over the list model, so a hidden badge leaves the layout entirely (a merely
// invisible item would still take a cell of the bar's grid).
class BarProfilesModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit BarProfilesModel(QObject *parent = nullptr);
    int count() const { return rowCount(); }

signals:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};
