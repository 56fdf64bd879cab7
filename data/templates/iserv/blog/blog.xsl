<?xml version="1.0" encoding="UTF-8"?>
<!-- The comments of one paragraph as the page shows them. Every value of a comment is written as
     text; a website becomes a link only when it is an http(s) address. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="no"/>
<xsl:template match="/">
<div class="blg-comments">
<xsl:for-each select="comments/comment">
<xsl:sort select="date" data-type="text" order="SORT_ORDER"/>
<div class="blg-comment" style="border-top:1px solid BORDER_COLOR">
<div class="blg-caption"><span class="blg-on">POSTED_ON</span><xsl:text> </xsl:text><span class="blg-date">POSTED_DATE</span><xsl:text> </xsl:text><span class="blg-by">POSTED_BY</span><xsl:text> </xsl:text><xsl:choose>
<xsl:when test="starts-with(website,'http://') or starts-with(website,'https://')"><a class="blg-name" href="{website}" rel="nofollow ugc noopener noreferrer" target="_blank"><xsl:value-of select="name"/></a></xsl:when>
<xsl:otherwise><b class="blg-name"><xsl:value-of select="name"/></b></xsl:otherwise>
</xsl:choose></div>
<xsl:if test="number(rating) &gt; 0"><div class="blg-stars" data-score="{number(rating)}"></div></xsl:if>
<div class="blg-text"><xsl:value-of select="text"/></div>
</div>
</xsl:for-each>
</div>
</xsl:template>
</xsl:stylesheet>
