#pragma once
// The business service of one entity: the door through which the user
// interface, the running race and the programs reach stored data. It holds
// the table's data-access object behind its interface and forwards every
// call unchanged; what it adds is the failure rule:
//
//   a std::exception leaving the data-access call is logged once through
//   Exceptions::inlineExceptionHandler (the operation's qualified name, this
//   file, the line) and the very same exception object is rethrown, so it
//   keeps its type and cause on its way up. Anything else passes unlogged,
//   and so does everything while a QuietFailures lives on the thread.
//
// A service is made with its data-access object:
//
//   class RacesBiz : public BaseBiz<Race, EntityList<Race>, QVariant, Dal::RacesDal>
//   {
//   public:
//       RacesBiz() : BaseBiz(QSharedPointer<Dal_QxORM::RacesDal>::create()) {}
//   };
//
// and its own methods follow the same rule through loggedCall:
//
//   return loggedCall("Wenlo::Vek3::Biz::SettingsBiz::get", __FILE__, __LINE__,
//                     [&] { return dal()->get(idRace, parameterName); });
//
// add and both forms of update first hand each entity to beforeStore, the
// per-entity hook (empty here), inside the same rule.
//
// Thread rules: no state but the data-access object, no lock; every call runs
// on the caller's thread and that thread's database connection.

#include "biz/operationname.h"
#include "biz/quietfailures.h"
#include "dal/basedal.h"
#include "entities/wenloexception.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QtGlobal>

#include <exception>
#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template <class E, class L, class Key, class DalInterface>
class BaseBiz
{
public:
    explicit BaseBiz(QSharedPointer<DalInterface> dal)
        : m_dal(std::move(dal))
    {
    }
    virtual ~BaseBiz() = default;

    virtual QSharedPointer<E> getSingle(const Key &key, bool withRelations)
    {
        return forward("getSingle", __LINE__, [&] { return store().getSingle(key, withRelations); });
    }

    virtual L list(int page, int pageSize, bool withRelations)
    {
        return forward("list", __LINE__, [&] { return store().list(page, pageSize, withRelations); });
    }

    virtual L list(bool withRelations)
    {
        return forward("list", __LINE__, [&] { return store().list(withRelations); });
    }

    virtual QSharedPointer<E> add(QSharedPointer<E> entity)
    {
        return forward("add", __LINE__, [&] {
            beforeStore(entity);
            return store().add(entity);
        });
    }

    virtual void update(L &entities)
    {
        forward("update", __LINE__, [&] {
            for (const QSharedPointer<E> &entity : entities)
                beforeStore(entity);
            store().update(entities);
        });
    }

    virtual QSharedPointer<E> update(QSharedPointer<E> entity)
    {
        return forward("update", __LINE__, [&] {
            beforeStore(entity);
            return store().update(entity);
        });
    }

    virtual QSharedPointer<E> remove(QSharedPointer<E> entity)
    {
        return forward("remove", __LINE__, [&] { return store().remove(entity); });
    }

    virtual void clear()
    {
        forward("clear", __LINE__, [&] { store().clear(); });
    }

    // Checks or completes an entity before it is stored; nothing here.
    virtual void beforeStore(QSharedPointer<E> entity) { Q_UNUSED(entity) }

protected:
    // Runs work; a std::exception leaving it is logged under function, file
    // and line and rethrown as the same object.
    template <class Work>
    static auto loggedCall(const char *function, const char *file, unsigned line, Work &&work) -> decltype(work())
    {
        return logged([function] { return QByteArray(function); }, file, line, std::forward<Work>(work));
    }

    const QSharedPointer<DalInterface> &dal() const { return m_dal; }
    // For a service that switches stores (settings: database, XML, JSON).
    void setDal(QSharedPointer<DalInterface> dal) { m_dal = std::move(dal); }

private:
    // The generic operations, reached through the common base of every
    // store's interface.
    Dal::BaseDal<E, L, Key> &store() const { return *m_dal; }

    // "Wenlo::Vek3::Biz::BaseBiz<...template arguments...>::operation",
    // built only when something is logged.
    template <class Work>
    static auto forward(const char *operation, unsigned line, Work &&work) -> decltype(work())
    {
        return logged([operation] { return operationName<BaseBiz>(operation); }, __FILE__, line,
                      std::forward<Work>(work));
    }

    template <class Name, class Work>
    static auto logged(const Name &function, const char *file, unsigned line, Work &&work) -> decltype(work())
    {
        try {
            return work();
        } catch (std::exception &caught) {
            if (!QuietFailures::active())
                Exceptions::inlineExceptionHandler(caught.what(), function().constData(), file, line);
            throw;
        }
    }

    QSharedPointer<DalInterface> m_dal;
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
