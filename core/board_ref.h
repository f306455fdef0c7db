#pragma once

#include <QtGlobal>

namespace bv::core {

// One board of an individual round, named by its round number and its board number, in that order.
struct BoardRef
{
    qint64 round = 0;
    qint64 board = 0;

    friend bool operator==(const BoardRef&, const BoardRef&) = default;
};

} // namespace bv::core
