#pragma once
// The optional column types of the entities, known to QMetaType so that reading or
// writing such a property by name (QObject::property) reaches its accessor.
// Declare these here only: a second Q_DECLARE_METATYPE of one type does not compile.

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <boost/optional.hpp>

Q_DECLARE_METATYPE(boost::optional<QString>)
Q_DECLARE_METATYPE(boost::optional<qint64>)
Q_DECLARE_METATYPE(boost::optional<double>)
Q_DECLARE_METATYPE(boost::optional<QDateTime>)
Q_DECLARE_METATYPE(boost::optional<bool>)
