#pragma once
// The conversion between an entity class E and its table class O, both ways,
// shared by every data-access object (the default toOrm / toEntity of
// Dal_QxORM::BaseDal) and by the conversions of related rows.
//
// - A null input gives a null output; otherwise a new object on every call.
// - Columns are paired by name through the table's metadata and the entity's
//   meta-object (EntityColumns): every persisted column is copied, an absent
//   optional stays absent, and entity values are set through the setters.
// - Relations are described once per pair (entityconversion.cpp) and are
//   converted when present: a parent through its own pair's conversion, a
//   child list element by element, keyed by each child's key. Child lists
//   reach the entity without their change signal.
// - Every converted row gets related objects of its own; nothing reads the
//   database. An object met again while it is being converted (a graph that
//   leads back to itself) is converted to its columns only (ConversionGuard).
//
// The 22 pairs are instantiated in entityconversion.cpp; their relations are
// described in entityrelations.cpp and racerelations.cpp.
//
// Thread rules: stateless; the objects handed in must not change on another
// thread during the call.

#include "entities/entityptr.h"

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Athlete;
class ChangeLog;
class Configuration;
class Displayboard;
class DualTimerItem;
class Event;
class Group;
class GroupBib;
class HistoricalEvent;
class HistoricalPoint;
class Log;
class NextTo;
class Point;
class Program;
class Race;
class Ranking;
class RunDefinition;
class Setting;
class Software;
class StartingList;
class StartingListRelay;
class Synchronizatione;
} // namespace Entities
namespace Dal_QxORM {

class Athletes;
class ChangeLogs;
class Configurations;
class Displayboards;
class DualTimerItems;
class Events;
class Groups;
class GroupBibs;
class HistoricalEvents;
class HistoricalPoints;
class Logs;
class NextTos;
class Points;
class Programs;
class Races;
class Rankings;
class RunDefinitions;
class Settings;
class Softwares;
class StartingLists;
class StartingListRelays;
class Synchronizationes;

class EntityColumns;
template <class E, class O>
class RelationMap;

template <class E, class O>
class EntityConversion
{
public:
    static std::shared_ptr<O> toOrm(const Entities::EntityPtr<E> &entity);
    // The entity as the parent of a row being written: its columns and its
    // own parents (as references), without its child lists.
    static std::shared_ptr<O> toOrmReference(const Entities::EntityPtr<E> &entity);
    // The entity as a row to insert, which reads no more of a parent than
    // its key: its columns and each parent as a key, without child lists.
    static std::shared_ptr<O> toOrmInsertRow(const Entities::EntityPtr<E> &entity);
    static Entities::EntityPtr<E> toEntity(const std::shared_ptr<O> &row);

    // The column pairing of E and O, built on first use.
    static const EntityColumns &columns();
    // The relations of the pair, built on first use.
    static const RelationMap<E, O> &relations();
};

// The relations of one pair, in the order both conversions treat them.
// Specialised for every pair in entityrelations.cpp (the race's in
// racerelations.cpp).
template <class E, class O>
void describeRelations(RelationMap<E, O> &map);
template <>
void describeRelations(RelationMap<Entities::Athlete, Athletes> &map);
template <>
void describeRelations(RelationMap<Entities::ChangeLog, ChangeLogs> &map);
template <>
void describeRelations(RelationMap<Entities::Configuration, Configurations> &map);
template <>
void describeRelations(RelationMap<Entities::Displayboard, Displayboards> &map);
template <>
void describeRelations(RelationMap<Entities::DualTimerItem, DualTimerItems> &map);
template <>
void describeRelations(RelationMap<Entities::Event, Events> &map);
template <>
void describeRelations(RelationMap<Entities::Group, Groups> &map);
template <>
void describeRelations(RelationMap<Entities::GroupBib, GroupBibs> &map);
template <>
void describeRelations(RelationMap<Entities::HistoricalEvent, HistoricalEvents> &map);
template <>
void describeRelations(RelationMap<Entities::HistoricalPoint, HistoricalPoints> &map);
template <>
void describeRelations(RelationMap<Entities::Log, Logs> &map);
template <>
void describeRelations(RelationMap<Entities::NextTo, NextTos> &map);
template <>
void describeRelations(RelationMap<Entities::Point, Points> &map);
template <>
void describeRelations(RelationMap<Entities::Program, Programs> &map);
template <>
void describeRelations(RelationMap<Entities::Race, Races> &map);
template <>
void describeRelations(RelationMap<Entities::Ranking, Rankings> &map);
template <>
void describeRelations(RelationMap<Entities::RunDefinition, RunDefinitions> &map);
template <>
void describeRelations(RelationMap<Entities::Setting, Settings> &map);
template <>
void describeRelations(RelationMap<Entities::Software, Softwares> &map);
template <>
void describeRelations(RelationMap<Entities::StartingList, StartingLists> &map);
template <>
void describeRelations(RelationMap<Entities::StartingListRelay, StartingListRelays> &map);
template <>
void describeRelations(RelationMap<Entities::Synchronizatione, Synchronizationes> &map);

extern template class EntityConversion<Entities::Athlete, Athletes>;
extern template class EntityConversion<Entities::ChangeLog, ChangeLogs>;
extern template class EntityConversion<Entities::Configuration, Configurations>;
extern template class EntityConversion<Entities::Displayboard, Displayboards>;
extern template class EntityConversion<Entities::DualTimerItem, DualTimerItems>;
extern template class EntityConversion<Entities::Event, Events>;
extern template class EntityConversion<Entities::Group, Groups>;
extern template class EntityConversion<Entities::GroupBib, GroupBibs>;
extern template class EntityConversion<Entities::HistoricalEvent, HistoricalEvents>;
extern template class EntityConversion<Entities::HistoricalPoint, HistoricalPoints>;
extern template class EntityConversion<Entities::Log, Logs>;
extern template class EntityConversion<Entities::NextTo, NextTos>;
extern template class EntityConversion<Entities::Point, Points>;
extern template class EntityConversion<Entities::Program, Programs>;
extern template class EntityConversion<Entities::Race, Races>;
extern template class EntityConversion<Entities::Ranking, Rankings>;
extern template class EntityConversion<Entities::RunDefinition, RunDefinitions>;
extern template class EntityConversion<Entities::Setting, Settings>;
extern template class EntityConversion<Entities::Software, Softwares>;
extern template class EntityConversion<Entities::StartingList, StartingLists>;
extern template class EntityConversion<Entities::StartingListRelay, StartingListRelays>;
extern template class EntityConversion<Entities::Synchronizatione, Synchronizationes>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
