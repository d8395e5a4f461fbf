#pragma once

#include <QAbstractListModel>
#include <QStringList>

// An unsorted list of texts with a capacity: adding to a full list fails.
class ListBoxModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ListBoxModel(int capacity = 32767, QObject *parent = nullptr);

    // False, and nothing added, when the list is full.
    bool addItem(const QString &text);
    // Adds texts in order until the list is full; how many were added.
    qsizetype addItems(const QStringList &texts);
    void clear();
    // Entries already held stay; only what is added later is refused.
    void setCapacity(int capacity) { capacity_ = capacity; }
    QString item(int row) const { return items_.value(row); }
    int count() const { return static_cast<int>(items_.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    int capacity_;
    QStringList items_;
};
