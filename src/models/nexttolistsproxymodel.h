#pragma once
// The next-to-start entries for the QML lists: hides passed entries, filters
// by run, line and bib, and exchanges two rows of the next-to model.
//
// Thread rules: GUI thread only.

#include "models/sortfilterproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class NextToListsProxyModel : public SortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QVariant run READ run WRITE setRun NOTIFY runChanged)
    Q_PROPERTY(QVariant logicalChannel READ logicalChannel WRITE setLogicalChannel NOTIFY logicalChannelChanged)
    Q_PROPERTY(QVariant bibNumber READ bibNumber WRITE setBibNumber NOTIFY bibNumberChanged)

public:
    explicit NextToListsProxyModel(QObject *parent = nullptr);
    ~NextToListsProxyModel() override;

    QVariant run() const { return m_run; }
    void setRun(const QVariant &run);
    QVariant logicalChannel() const { return m_logicalChannel; }
    void setLogicalChannel(const QVariant &logicalChannel);
    QVariant bibNumber() const { return m_bibNumber; }
    void setBibNumber(const QVariant &bibNumber);

    // Exchanges the entries at two rows of this proxy (the source must be the
    // next-to model); a row outside the proxy changes nothing.
    Q_INVOKABLE void swapRowIndex(int index1, int index2);

signals:
    void runChanged();
    void logicalChannelChanged();
    void bibNumberChanged();

protected:
    bool filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QVariant m_run;
    QVariant m_logicalChannel;
    QVariant m_bibNumber;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
