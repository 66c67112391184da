// The XML settings file (SettingsFile::read, the reader of XmlSettingsDal).
// Holds for any bytes: a file is refused with WenloException or read; no name
// read has more parts than MAX_NAME_PARTS; what was read is written without
// error and reads back to the same parameters.

#include "fuzzsupport.h"

#include "database/settingsfile.h"
#include "entities/wenloexception.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::Dal_QxORM::SettingsFile;
using Wenlo::Vek3::Exceptions::WenloException;
using DravoFuzz::require;

namespace {

SettingsFile::Map readMap(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    return SettingsFile::read(buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    SettingsFile::Map map;
    try {
        map = readMap(DravoFuzz::bytes(data, size));
    } catch (const WenloException &e) {
        require(e.message().startsWith(QStringLiteral("unable to read settings file:")), "a refusal says why", e.message());
        return 0;
    }
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        require(it.key().count(QLatin1Char('/')) < SettingsFile::MAX_NAME_PARTS, "no name nests deeper than the cap", it.key());

    QByteArray written;
    try {
        written = SettingsFile::toXml(map);
    } catch (const WenloException &e) {
        require(false, "what was read can be written", e.message());
    }
    SettingsFile::Map again;
    try {
        again = readMap(written);
    } catch (const WenloException &e) {
        require(false, "what was written can be read", e.message() + QLatin1Char('\n') + QString::fromUtf8(written));
    }
    require(again == map, "a written file reads back to the same parameters", QString::fromUtf8(written));
    return 0;
}
