// Notices in place of the embedded video players that wait for the visitor's consent. A waiting
// player has no address yet (the consent script gives it one once its consent is given), so it
// reaches nothing; the notice takes its place until the consent is given, from the notice's
// button, the bar or the consent dialog, and then the player comes back and loads.
// The notices are the program's markup, made from its cookie texts when the site is built.
var dbg=false;
var ckieVideo={
	youtube:"",
	vimeo:""
};
var ckieVideoHeld=[];

// The service whose player a frame shows, by the address the video paragraphs give it.
function ckieVideoService(src){
	if(/^(https?:)?\/\/(www\.)?youtube\.com\/embed\//i.test(src))return "youtube";
	if(/^(https?:)?\/\/player\.vimeo\.com\/video\//i.test(src))return "vimeo";
	return "";
}

// Shows the notice of service s in place of a player that waits for consent n: the service's
// own, or "ckieall" that accepting everything gives. Giving it from the notice (for "ckieall": the
// consent as a whole) brings the player back through the consent script, which calls
// ckieVideoRefresh after each choice.
function ckieVideoHold(frame,s,n){
	var box=document.createElement("div"),buttons,button;
	box.className="ckie-video ckie-video-"+s;
	box.innerHTML=ckieVideo[s];
	buttons=box.getElementsByTagName("button");
	if(buttons.length){
		button=buttons[buttons.length-1];
		button.setAttribute("type","button");
		button.onclick=function(){
			setCookieConsent(n=="ckieall"?"cookieconsent":n,1);
			return false;
		};
	}
	frame.parentNode.replaceChild(box,frame);
	ckieVideoHeld.push({frame:frame,box:box,consent:n});
	if(dbg)console.log("video held: "+s+" until "+n);
}

function ckieVideoScan(){
	var frames=document.getElementsByTagName("iframe"),found=[],s,n,i;
	for(i=0;i<frames.length;i++)found.push(frames[i]);
	for(i=0;i<found.length;i++){
		n=found[i].getAttribute("data-ckie");
		s=ckieVideoService(found[i].getAttribute("data-ckie-src")||"");
		if(n&&s&&!getCookieConsent(n))ckieVideoHold(found[i],s,n);
	}
}

// Puts back the players of every consent given since; the consent script calls it after each
// choice and then gives them their addresses.
function ckieVideoRefresh(){
	var kept=[],held,i;
	for(i=0;i<ckieVideoHeld.length;i++){
		held=ckieVideoHeld[i];
		if(getCookieConsent(held.consent)&&held.box.parentNode){
			held.box.parentNode.replaceChild(held.frame,held.box);
			if(dbg)console.log("video shown: "+held.consent);
		}else kept.push(held);
	}
	ckieVideoHeld=kept;
}

// The dialog that lists the services comes after the players in the page.
if(document.readyState=="loading")document.addEventListener("DOMContentLoaded",ckieVideoScan);
else ckieVideoScan();
