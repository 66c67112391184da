/*
 * Declares one run of a race as a value class that can be copied, streamed and described to the
 * Orm templates. The run number is a plain field, the descriptive columns and lanes are optional,
 * and the race it belongs to is a shared pointer that may be null. Callers read and write fields
 * through the accessors, and go to the database for the race only through the longer getidRace
 * overload. Since the fields are public as well, the accessors cannot enforce any rule on them.
 */
#pragma once
// ORM table class of table "RunDefinitions": the definition of one run of a race.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

#include <memory>

class QDataStream;
// The database types appear only as pointers in this header, so including it does not pull in the
// Qt SQL headers by these names.
class QSqlDatabase;
class QSqlError;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// An incomplete type suffices for holding and copying a shared_ptr. Code that looks inside the
// race must include races.h itself.
class Races;

class RunDefinitions
{
public:
    // Invalid until a key is assigned, so isValid() tells a row without a key from one that has
    // been given one.
    QVariant m_idRunDefinition;
    // Not optional: a run number of 0 may be the untouched default or a value someone set, and the
    // field cannot tell which.
    long long m_Run = 0;
    boost::optional<long long> m_Heat;
    boost::optional<long long> m_RaceLength;
    boost::optional<QString> m_EventName;
    boost::optional<QString> m_Sex;
    boost::optional<QString> m_Style;
    boost::optional<QString> m_Category;
    // Has three states: relay, not relay and not stated. Do not test the optional itself as if it
    // were the flag, because an optional holding false still converts to true.
    boost::optional<bool> m_IsRelay;
    // Lanes are separate columns and not a list, so going through them means naming each one, and
    // the table is limited to ten.
    boost::optional<long long> m_Lane1;
    boost::optional<long long> m_Lane2;
    boost::optional<long long> m_Lane3;
    boost::optional<long long> m_Lane4;
    boost::optional<long long> m_Lane5;
    boost::optional<long long> m_Lane6;
    boost::optional<long long> m_Lane7;
    boost::optional<long long> m_Lane8;
    boost::optional<long long> m_Lane9;
    boost::optional<long long> m_Lane10;
    boost::optional<QString> m_StartTime;
    boost::optional<QString> m_Note;
    boost::optional<QString> m_Extra;
    // Shared ownership: the race stays alive while any row or caller still holds a pointer to it.
    // It is null in a row built from an id alone.
    std::shared_ptr<Races> m_idRace;

    RunDefinitions();
    // Builds a row that knows only its key, as a starting point for a later fetch; explicit keeps
    // a QVariant from converting by accident.
    explicit RunDefinitions(const QVariant &id);
    RunDefinitions(const RunDefinitions &other);
    RunDefinitions &operator=(const RunDefinitions &other);
    // Virtual, so an object of a derived class can be deleted through a RunDefinitions pointer.
    virtual ~RunDefinitions();

    QVariant getidRunDefinition() const;
    void setidRunDefinition(const QVariant &value);

    long long getRun() const;
    void setRun(const long long &value);

    long long getHeat() const;
    // Use this form when copying a row field by field: passing the result of getHeat to setHeat
    // would turn an absent heat into a present 0.
    boost::optional<long long> getHeat_() const;
    void setHeat(const boost::optional<long long> &value);

    long long getRaceLength() const;
    boost::optional<long long> getRaceLength_() const;
    void setRaceLength(const boost::optional<long long> &value);

    QString getEventName() const;
    boost::optional<QString> getEventName_() const;
    void setEventName(const boost::optional<QString> &value);

    QString getSex() const;
    boost::optional<QString> getSex_() const;
    void setSex(const boost::optional<QString> &value);

    QString getStyle() const;
    boost::optional<QString> getStyle_() const;
    void setStyle(const boost::optional<QString> &value);

    QString getCategory() const;
    boost::optional<QString> getCategory_() const;
    void setCategory(const boost::optional<QString> &value);

    bool getIsRelay() const;
    boost::optional<bool> getIsRelay_() const;
    void setIsRelay(const boost::optional<bool> &value);

    long long getLane1() const;
    boost::optional<long long> getLane1_() const;
    void setLane1(const boost::optional<long long> &value);

    long long getLane2() const;
    boost::optional<long long> getLane2_() const;
    void setLane2(const boost::optional<long long> &value);

    long long getLane3() const;
    boost::optional<long long> getLane3_() const;
    void setLane3(const boost::optional<long long> &value);

    long long getLane4() const;
    boost::optional<long long> getLane4_() const;
    void setLane4(const boost::optional<long long> &value);

    long long getLane5() const;
    boost::optional<long long> getLane5_() const;
    void setLane5(const boost::optional<long long> &value);

    long long getLane6() const;
    boost::optional<long long> getLane6_() const;
    void setLane6(const boost::optional<long long> &value);

    long long getLane7() const;
    boost::optional<long long> getLane7_() const;
    void setLane7(const boost::optional<long long> &value);

    long long getLane8() const;
    boost::optional<long long> getLane8_() const;
    void setLane8(const boost::optional<long long> &value);

    long long getLane9() const;
    boost::optional<long long> getLane9_() const;
    void setLane9(const boost::optional<long long> &value);

    long long getLane10() const;
    boost::optional<long long> getLane10_() const;
    void setLane10(const boost::optional<long long> &value);

    QString getStartTime() const;
    boost::optional<QString> getStartTime_() const;
    void setStartTime(const boost::optional<QString> &value);

    QString getNote() const;
    boost::optional<QString> getNote_() const;
    void setNote(const boost::optional<QString> &value);

    QString getExtra() const;
    boost::optional<QString> getExtra_() const;
    void setExtra(const boost::optional<QString> &value);

    std::shared_ptr<Races> getidRace() const;
    // Callers supply the database and the error object, and both pointers go on unchanged to
    // Orm::lazyFetch. Calling getidRace with no arguments selects the const overload above and
    // never queries.
    std::shared_ptr<Races> getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidRace(const std::shared_ptr<Races> &value);

    static QString table_name();
    static QString column_idRunDefinition();
    static QString column_Run();
    static QString column_Heat();
    static QString column_RaceLength();
    static QString column_EventName();
    static QString column_Sex();
    static QString column_Style();
    static QString column_Category();
    static QString column_IsRelay();
    static QString column_Lane1();
    static QString column_Lane2();
    static QString column_Lane3();
    static QString column_Lane4();
    static QString column_Lane5();
    static QString column_Lane6();
    static QString column_Lane7();
    static QString column_Lane8();
    static QString column_Lane9();
    static QString column_Lane10();
    static QString column_StartTime();
    static QString column_Note();
    static QString column_Extra();
    // The name to use when a query has to ask for the race along with the run.
    static QString relation_idRace();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<RunDefinitions> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const RunDefinitions &object);
QDataStream &operator>>(QDataStream &stream, RunDefinitions &object);

} // namespace Dal_QxORM

// Compiled once, in rundefinitions.cpp.
extern template class Orm::Table<Dal_QxORM::RunDefinitions>;
// Stops each including file from instantiating the template again, which saves build time and
// leaves the definitions to one object file.
extern template class Orm::TableOperations<Dal_QxORM::RunDefinitions>;

} // namespace Vek3
} // namespace Wenlo
