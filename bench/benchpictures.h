#pragma once
// What the pictures' bench shares between its files (one program): the processor time of the calling
// thread, the best of three runs, and the program's own file of twenty phone photos.
#include <QByteArray>

#include <functional>

namespace kv::bench {

long long threadNanoseconds();
// The best of three runs of `work`, in milliseconds of this thread's processor time.
double bestOfThree(const std::function<void()>& work);
// The program's own file of twenty phone photos (211 MB of RTF), as 插入对象 and 保存文件 make it;
// empty when a photo was not kept whole.
QByteArray twentyPhotosRtf();

}  // namespace kv::bench
