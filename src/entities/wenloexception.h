#pragma once
// The data layer reports failures by throwing these by value; every catch block
// hands what() to inlineExceptionHandler, which logs one critical message and
// then writes the catching thread's stack trace to standard output.
//
// Copies share the cause (std::exception_ptr) and, for a data exception, the
// entity (QSharedPointer), so copies may live on different threads.

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QtSql/QSqlError>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Exceptions {

class WenloException : public std::exception
{
public:
    explicit WenloException(const QString &message);
    WenloException(const QString &message, std::exception_ptr cause);
    WenloException(const WenloException &other);
    WenloException &operator=(const WenloException &other);
    ~WenloException() override;

    // The message's local 8-bit bytes, converted once at construction; never null.
    const char *what() const noexcept override;

    const QString &message() const { return m_message; }
    // Null when no cause was given.
    const std::exception_ptr &cause() const { return m_cause; }

private:
    QString m_message;
    QByteArray m_whatBytes;
    std::exception_ptr m_cause;
};

// E is an entity class (a QObject subclass); it only has to be complete where
// a constructor is instantiated.
template <class E>
class WenloDataException : public WenloException
{
public:
    WenloDataException(const QString &message, const std::exception_ptr &cause, QSharedPointer<E> entity)
        : WenloException(message, cause)
    {
        keep(entity);
    }

    WenloDataException(const QSqlError &error, const QSharedPointer<E> &entity)
        : WenloException(error.text())
    {
        keep(entity);
    }

    WenloDataException(const WenloDataException &other) = default;
    WenloDataException &operator=(const WenloDataException &other) = default;
    ~WenloDataException() override = default;

    // Null when the failing call concerned no single entity.
    const QSharedPointer<E> &entity() const { return m_entity; }
    // Most derived, fully qualified class name of the entity; empty when it is null.
    const QString &entityClassName() const { return m_entityClassName; }

private:
    void keep(const QSharedPointer<E> &entity)
    {
        if (entity.isNull())
            return;
        m_entity = entity;
        m_entityClassName = QString::fromLatin1(entity->metaObject()->className());
    }

    QSharedPointer<E> m_entity;
    QString m_entityClassName;
};

// Logs a caught exception: one critical message "****Exception****  <function> :  <what> ,
// file  <file>  line  <line>" (QDebug spacing), sent before the stack trace of the
// calling thread is written to standard output in one write. Never throws, never exits.
void inlineExceptionHandler(const char *what, const char *function, const char *file, const unsigned int line);

} // namespace Exceptions
} // namespace Vek3
} // namespace Wenlo
