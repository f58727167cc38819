// AddSegmentUnique through hashed cells: the working lists of an insertion
// keep their segments by the cell of each one's start, so that an equal
// segment (the same ends either way round, hence a start that coincides
// with the new segment's start or end) is found among the cells around the
// new segment's two ends instead of along the list. The one found is the
// first equal segment in list order, the one the list scan finds.
//
// A list is indexed only while it is watched, and only once it is long: a
// short list is scanned sooner than hashed. PushSegment and UnlinkSegment
// keep a watched list's index, so segments join and leave a watched list
// through them alone.
#pragma once

struct BaseSeg;

// Watches *list, which must be empty, until StopWatchingSegmentList.
void WatchSegmentList(BaseSeg** list);
void StopWatchingSegmentList(BaseSeg** list);
// The first segment of *list equal to seg, or none. False when the list has
// no index (not watched, short, no memory for it): then the scan must.
bool FindEqualSegment(BaseSeg** list, const BaseSeg* seg, BaseSeg** found);
// seg was just put at the head of *list.
void NoteSegmentPushed(BaseSeg** list, BaseSeg* seg);
// seg, a member of *list, is about to leave it.
void NoteSegmentUnlinked(BaseSeg** list, const BaseSeg* seg);
