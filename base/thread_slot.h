// A value per thread, made on first use and destroyed when its thread ends: what a thread_local
// object with a destructor would be. The Windows toolchain's emulated thread-local storage may
// free such an object's storage before its destructor runs, so the destructor reads and frees
// garbage; a pthread key's destructor is handed the value itself instead.
// A thread that never ends before the process (the main thread) keeps its value to the end.
#pragma once

#include <pthread.h>

namespace lw {

template <class T>
class ThreadSlot {
 public:
  ThreadSlot() {
    pthread_key_create(&key_, [](void* value) { delete static_cast<T*>(value); });
  }
  ThreadSlot(const ThreadSlot&) = delete;
  ThreadSlot& operator=(const ThreadSlot&) = delete;
  // The key stays: a thread may end after the slot's owner is gone. Keep slots in objects that
  // live as long as the process (see Leaked).
  ~ThreadSlot() = default;

  // The calling thread's value, made on first use.
  T& Get() {
    T* value = Find();
    if (!value) {
      value = new T();
      pthread_setspecific(key_, value);
    }
    return *value;
  }
  // The calling thread's value, or null if it has none (yet, or any more: at its end).
  T* Find() const { return static_cast<T*>(pthread_getspecific(key_)); }

  // A slot that lives as long as the process, for a function-local static.
  static ThreadSlot& Leaked() { return *new ThreadSlot(); }

 private:
  pthread_key_t key_{};
};

}  // namespace lw
