#pragma once
// The distinct keys of a set of rows, handed to one statement as a single
// bound JSON array ("... IN (SELECT value FROM json_each(:keys))"): one
// statement loads a relation for any number of rows, and every key is bound.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class KeyList
{
public:
    // Adds key unless it is null or already in the list.
    void add(const QVariant &key);
    bool isEmpty() const { return m_json.isEmpty(); }
    int size() const { return m_json.size(); }
    // The keys as a JSON array: integers as numbers, everything else as text.
    QString json() const;

    // The text that identifies a key when rows are matched by key.
    static QString text(const QVariant &key);
    // Whether key can name a row: not null, not empty text, not 0.
    static bool isSet(const QVariant &key);

private:
    QSet<QString> m_seen;
    QStringList m_json;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
