// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace outcome {

// Said when a failure is made without words, so that an empty text never passes for success.
inline QString unknownFailure()
{
    return QStringLiteral("Неизвестная ошибка.");
}

// What an operation came to: its value, or why there is none. Reason is the failure's own
// account: by default the program's words for the user, naming what failed; a library whose
// callers word the failure themselves gives a small struct of what they need instead. A
// failure cannot be made without its reason, and the result cannot be dropped unread.
template <typename T = void, typename Reason = QString>
class [[nodiscard]] Result
{
public:
    // A success. Implicit, so that a function returns its value as it is.
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    {}

    static Result failed(Reason reason)
    {
        if constexpr (std::is_same_v<Reason, QString>) {
            if (reason.isEmpty())
                reason = unknownFailure();
        }
        return Result(std::in_place_index<1>, std::move(reason));
    }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only on success.
    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    // The value, or fallback on failure.
    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

    // Only on failure.
    const Reason &reason() const { return std::get<1>(m_state); }
    // The reason in words; empty on success. For the default, word-carrying reason.
    QString error() const
    {
        static_assert(std::is_same_v<Reason, QString>, "a reason of its own has no words here");
        return ok() ? QString() : reason();
    }

    // A failure of another value's operation, for the same reason.
    template <typename U>
    Result<U, Reason> failedAs() const
    {
        return Result<U, Reason>::failed(reason());
    }

private:
    template <std::size_t Index, typename Value>
    Result(std::in_place_index_t<Index> index, Value &&value)
        : m_state(index, std::forward<Value>(value))
    {}

    std::variant<T, Reason> m_state;
};

// An operation with nothing to give back: done, or failed for a reason.
template <typename Reason>
class [[nodiscard]] Result<void, Reason>
{
public:
    static Result done() { return Result(std::nullopt); }
    static Result failed(Reason reason)
    {
        if constexpr (std::is_same_v<Reason, QString>) {
            if (reason.isEmpty())
                reason = unknownFailure();
        }
        return Result(std::move(reason));
    }

    bool ok() const { return !m_reason.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only on failure.
    const Reason &reason() const { return *m_reason; }
    QString error() const
    {
        static_assert(std::is_same_v<Reason, QString>, "a reason of its own has no words here");
        return ok() ? QString() : *m_reason;
    }

    template <typename U>
    Result<U, Reason> failedAs() const
    {
        return Result<U, Reason>::failed(reason());
    }

private:
    explicit Result(std::optional<Reason> reason)
        : m_reason(std::move(reason))
    {}

    std::optional<Reason> m_reason;
};

} // namespace outcome
