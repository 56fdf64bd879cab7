// Ends the expansion of the row lists begun by model/uqxRowsDeclare.h,
// settings/uqxRowsDefine.h or settings/uqxRowsInfo.h. Included without a guard.

#undef QX_SITE_SETTING
#undef QX_SITE_GETTER
#undef QX_SITE_SETTER
#undef QX_SITE_ROW
#undef QX_TOPIC_SETTING
#undef QX_TOPIC_GETTER
#undef QX_TOPIC_SETTER
#undef QX_TOPIC_ROW
#undef QX_ELEMENT_SETTING
#undef QX_ELEMENT_GETTER
#undef QX_ELEMENT_SETTER
#undef QX_ELEMENT_ROW
