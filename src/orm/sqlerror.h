#pragma once

#include <QByteArray>
#include <QtSql/QSqlError>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

// An SQL failure met by the engine, thrown by value. what() is the error's
// text() in local 8-bit; get() keeps the driver and database parts apart, so
// a trigger's RAISE message can be read verbatim from get().databaseText().
class SqlError : public std::exception
{
public:
    explicit SqlError(const QSqlError &error);

    const QSqlError &get() const noexcept { return m_error; }
    const char *what() const noexcept override;

private:
    QSqlError m_error;
    QByteArray m_what;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
