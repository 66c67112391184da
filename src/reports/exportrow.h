#pragma once
// One row of a list proxy as an export reads it: the script object that
// SortFilterProxyModel::get gives, one property per role, every value as
// text. A role is present when the row has the property (every role of the
// source model, empty or not); a text that is no number reads as 0.

#include <QDateTime>
#include <QJSValue>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SortFilterProxyModel;

class ExportRow
{
public:
    // Row index of proxy; throws std::runtime_error when the proxy has no
    // QML engine to make the row with.
    ExportRow(const SortFilterProxyModel &proxy, int index);

    // Invalid when the row has no such role.
    QVariant value(const char *role) const;
    bool present(const char *role) const { return value(role).isValid(); }
    // Present and converting to a number other than 0 (64-bit).
    bool nonZero(const char *role) const { return value(role).toLongLong() != 0; }

    QString text(const char *role) const { return value(role).toString(); }
    int integer(const char *role) const { return value(role).toInt(); }
    uint unsignedInteger(const char *role) const { return value(role).toUInt(); }
    qint64 ticks(const char *role) const { return value(role).toLongLong(); }
    double real(const char *role) const { return value(role).toDouble(); }
    QDateTime dateTime(const char *role) const { return value(role).toDateTime(); }
    // Surname, a blank and Name, trimmed: a surname alone has no blank.
    QString surnameAndName() const { return (text("Surname") + QLatin1Char(' ') + text("Name")).trimmed(); }

private:
    QJSValue m_row;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
