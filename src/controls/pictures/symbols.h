#pragma once
// The pictograms from which the button pictures, icons and glyphs are made. Each is drawn in a
// 24 x 24 box in one main colour (outlines and shades derive from it).

#include <QColor>

class QPainter;
class QRectF;

namespace pictures {

enum class TSymbol {
    None, First, Prev, Next, Last, PageFirst, PagePrev, PageNext, PageLast, ArrowLeft, ArrowRight, ArrowUp,
    ArrowDown, Plus, Minus, Cross, Check, Question, Info, Exclamation, Eye, Printer, Disk, DiskIn, DiskOut,
    DiskPen, Book, Pencil, Magnifier, MagnifierNext, Document, DocStar, DocIn, DocOut, DocX, DocMinus, DocHelp,
    DocSign, DocWord, DocPlus, Sheet, Grid, Chart, Pie, Clock, Calendar, CalendarBack, CalendarNext,
    CalendarLock, Gear, Gears, Wrench, Tools, Lock, Key, Flag, Lightning, Folder, Folders, Files, Envelope,
    Coins, Banknote, Scale, People, Barcode, TrafficLight, Certificate, Lifebuoy, Building, BoxIn, BoxOut,
    Transfer, Boxes, Box, Tree, Star, Cube, Play, Record, Sigma, Power, Door, Palette, Stairs, Split, Equiv,
    List, Checklist, Dots, Refresh, Dice, Percent, Tag, Truck, Globe, Link, Archive, Dropper, Menu, Shield,
    Invoice, CashRegister, Emblem, Screw, Hand, Pointer, SortUp, SortDown, SortUpDown, GripVertical,
    GripHorizontal, EscapeKey, Radio, CheckBox, Stop, WindowMaximize, WindowRestore
};

// Draws the symbol into `box` (any size; the drawing keeps its proportions).
void DrawSymbol(QPainter &painter, TSymbol symbol, const QColor &color, const QRectF &box);

}  // namespace pictures
