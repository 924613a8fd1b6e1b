/*******************************************************************\
 A copy-on-write holder of one shared T. A null holder reads as the
 empty T that the instantiating class provides as T::empty.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_REFERENCE_COUNTING_H
#define ZANDRIC_UTIL_REFERENCE_COUNTING_H

#include <cassert>

/* Shares one counted block among copies of a holder and splits it off when someone asks to write.
   Copying only raises the count; write() goes through detatch, which leaves this holder with a
   block of its own. The count is a plain integer, so holders sharing a block must not be copied or
   dropped concurrently. */
template<typename T> class reference_counting
{
public:
  reference_counting(): d(nullptr) { }

  explicit reference_counting(const T &other): d(nullptr) { write() = other; }

  reference_counting(const reference_counting &other): d(other.d)
  {
    if(d != nullptr)
    {
      assert(d->ref_count != 0);
      d->ref_count++;
    }
  }

  reference_counting &operator=(const reference_counting &other)
  {
    copy_from(other);
    return *this;
  }

  ~reference_counting()
  {
    remove_ref(d);
    d = nullptr;
  }

  void swap(reference_counting &other)
  {
    dt *tmp = d;
    d = other.d;
    other.d = tmp;
  }

  void clear()
  {
    remove_ref(d);
    d = nullptr;
  }

  const T &read() const
  {
    if(d == nullptr)
      return T::empty;
    return *d;
  }

  T &write()
  {
    /* Copying the holder later shares this block again, so a reference kept from here would then
       change both. */
    detatch();
    return *d;
  }

  void copy_from(const reference_counting &other)
  {
    /* Assigning a holder to itself is ruled out by this precondition. */
    assert(&other != this);
    if(other.d != nullptr)
    {
      assert(other.d->ref_count != 0);
      other.d->ref_count++;
    }
    dt *old = d;
    d = other.d;
    /* Released last, since dropping the old block may destroy other itself when it lives inside
       that block. */
    remove_ref(old);
  }

protected:
  class dt: public T
  {
  public:
    unsigned ref_count;
    dt(): ref_count(1) { }
  };

  dt *d;

  static void remove_ref(dt *old_d)
  {
    if(old_d == nullptr)
      return;
    assert(old_d->ref_count != 0);
    old_d->ref_count--;
    if(old_d->ref_count == 0)
      delete old_d;
  }

  void detatch()
  {
    if(d == nullptr)
    {
      d = new dt;
    }
    else if(d->ref_count > 1)
    {
      dt *old_d = d;
      d = new dt;
      /* Copies the T part alone, so the new block keeps its count of 1. */
      static_cast<T &>(*d) = static_cast<const T &>(*old_d);
      remove_ref(old_d);
    }

    assert(d->ref_count == 1);
  }
};

template<typename T> bool operator==(const reference_counting<T> &a, const reference_counting<T> &b)
{
  return a.read() == b.read();
}

#endif
